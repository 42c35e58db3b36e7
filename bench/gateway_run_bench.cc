// Whole gateway runs, each timed in pairs beside a floor program that does
// the least work the same run needs (see bench/paired_runs.h):
//  - keywords_20k, keywords_200k: 99 queued keyword requests against a
//    LIBRARY.DAT of 20,000 or 200,000 entries, each answered with a 10 KB
//    attachment, against bench/floor/run_floor.c;
//  - start_empty_queue: a start with an empty queue, against a C++ program
//    that does nothing, linked as orvikgw is;
//  - copy_500mb: one request answered with a 500 MB attachment, against cp
//    of the same file into IPARCEL followed by sync -f of its file system.
// The gateway is started directly, as MHS starts it; nothing of mhs is timed.
//
//   gateway_run_bench [--pairs=N] [--case=NAME]...
// --pairs sets the number of pairs of every case (defaults below); --case
// runs only the cases named. The figures are wall times of whole processes.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_programs.h"
#include "bench/gateway_tree.h"
#include "bench/paired_runs.h"
#include "bench/ratio_reporter.h"
#include "platform/environment.h"
#include "platform/process_spawn.h"

namespace {

using orvik::SpawnRequest;
using orvik::bench::BinPath;
using orvik::bench::GatewayTree;
using orvik::bench::Program;
using orvik::bench::Side;
namespace fs = std::filesystem;

constexpr int kRequests = 99;
constexpr int kLibraryFiles = 99;
constexpr size_t kAttachmentBytes = 10 * 1024;
constexpr uint64_t kBigBytes = 500ull << 20;

// The host program `name` from PATH, or the name itself when it is not there.
std::string HostProgram(const std::string& name) {
  const std::string path = orvik::ReadEnvironment().hostSearchPath;
  for (size_t start = 0; start <= path.size();) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const std::string candidate = path.substr(start, end - start) + "/" + name;
    if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return name;
}

Side Gateway(std::function<std::string(const fs::path&)> check) {
  return {[](const fs::path& root) {
            return std::vector<SpawnRequest>{
                Program(BinPath("orvikgw"), {orvik::bench::kGatewayDos}, root)};
          },
          std::move(check)};
}

// Host file names in a directory of the copy.
std::vector<std::string> NamesIn(const fs::path& root, const char* sub) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(GatewayTree::Gateway(root) / sub)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// The queue is empty and IN and IPARCEL hold `answers` files each, all
// under final names, every copy in IPARCEL of `parcelBytes` bytes.
std::function<std::string(const fs::path&)> Answered(size_t answers, uint64_t parcelBytes) {
  return [answers, parcelBytes](const fs::path& root) -> std::string {
    for (const std::string& name : NamesIn(root, "OUT")) {
      if (name.find('.') == std::string::npos) return "request " + name + " still queued";
    }
    for (const char* sub : {"IN", "IPARCEL"}) {
      const std::vector<std::string> names = NamesIn(root, sub);
      for (const std::string& name : names) {
        if (name.size() != 8) return std::string(sub) + " holds " + name;
      }
      if (names.size() != answers) {
        return std::string(sub) + " holds " + std::to_string(names.size()) + " files, not " +
               std::to_string(answers);
      }
    }
    for (const std::string& name : NamesIn(root, "IPARCEL")) {
      std::error_code error;
      if (fs::file_size(GatewayTree::Gateway(root) / "IPARCEL" / name, error) != parcelBytes) {
        return "the copy " + name + " is not whole";
      }
    }
    return std::string();
  };
}

std::string FileName(const char* stem, int number) { return stem + std::to_string(number); }

// 99 requests, one keyword each, spread over the index, the last at its end.
void PrepareKeywordRequests(GatewayTree& tree, int entries) {
  const std::string content(kAttachmentBytes, 'x');
  for (int i = 0; i < kLibraryFiles; ++i) {
    orvik::bench::WriteBenchFile(tree.prepared() / "LIB" / (FileName("FILE", i) + ".TXT"), content);
  }
  std::string index = "; bench library\r\n!\r\n";
  for (int i = 0; i < entries; ++i) {
    index += FileName("KEY", i) + "|Entry number " + std::to_string(i) + "|F:\\LIB\\FILE" +
             std::to_string(i % kLibraryFiles) + ".TXT\r\n";
  }
  orvik::bench::WriteBenchFile(GatewayTree::Gateway(tree.prepared()) / "PUBLIC/LIBRARY.DAT", index);
  for (int i = 0; i < kRequests; ++i) {
    tree.QueueRequest(FileName("M", i), FileName("KEY", (i + 1) * (entries / kRequests) - 1));
  }
}

struct Case {
  const char* name;
  int pairs;
  // Prepares the tree and fills in the two sides; a message when the case
  // cannot run here.
  std::function<std::string(GatewayTree&, Side* ours, Side* floor)> prepare;
};

std::string KeywordCase(GatewayTree& tree, int entries, Side* ours, Side* floor) {
  PrepareKeywordRequests(tree, entries);
  *ours = Gateway(Answered(kRequests, kAttachmentBytes));
  floor->programs = [](const fs::path& root) {
    return std::vector<SpawnRequest>{Program(
        BinPath("run_floor"), {GatewayTree::Gateway(root).string(), "F=" + root.string()}, root)};
  };
  floor->check = Answered(kRequests, kAttachmentBytes);
  return std::string();
}

std::string StartCase(GatewayTree& tree, Side* ours, Side* floor) {
  PrepareKeywordRequests(tree, 20000);
  for (const auto& queued : fs::directory_iterator(GatewayTree::Gateway(tree.prepared()) / "OUT")) {
    fs::remove(queued.path());
  }
  *ours = Gateway(Answered(0, 0));
  floor->programs = [](const fs::path& root) {
    return std::vector<SpawnRequest>{Program(BinPath("noop_floor"), {}, root)};
  };
  floor->check = [](const fs::path&) { return std::string(); };
  return std::string();
}

std::string BigCopyCase(GatewayTree& tree, Side* ours, Side* floor) {
  // The big file, its copy by one side and the copy's room to spare.
  const uint64_t need = 2 * kBigBytes + (64 << 20);
  const uint64_t free = orvik::bench::FreeBytes(tree.base());
  if (free < need) {
    return "skipped: " + std::to_string(free >> 20) + " MB free in " + tree.base().string() + ", " +
           std::to_string(need >> 20) + " MB needed";
  }
  if (!orvik::bench::WriteFilledFile(tree.prepared() / "LIB/BIG.DAT", kBigBytes)) {
    return "skipped: could not write the 500 MB file";
  }
  orvik::bench::WriteBenchFile(GatewayTree::Gateway(tree.prepared()) / "PUBLIC/LIBRARY.DAT",
                               "; bench library\r\n!\r\nBIG|A big file|F:\\LIB\\BIG.DAT\r\n");
  tree.QueueRequest("M0", "BIG");
  *ours = Gateway(Answered(1, kBigBytes));
  floor->programs = [](const fs::path& root) {
    const fs::path parcels = GatewayTree::Gateway(root) / "IPARCEL";
    return std::vector<SpawnRequest>{
        Program(HostProgram("cp"),
                {(root / "LIB/BIG.DAT").string(), (parcels / "BIGCOPY0").string()}, root),
        Program(HostProgram("sync"), {"-f", parcels.string()}, root)};
  };
  floor->check = [](const fs::path& root) -> std::string {
    std::error_code error;
    const uint64_t size = fs::file_size(GatewayTree::Gateway(root) / "IPARCEL/BIGCOPY0", error);
    return size == kBigBytes ? std::string() : "the copy is not whole";
  };
  return std::string();
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"keywords_20k", 11,
       [](GatewayTree& tree, Side* ours, Side* floor) {
         return KeywordCase(tree, 20000, ours, floor);
       }},
      {"keywords_200k", 11,
       [](GatewayTree& tree, Side* ours, Side* floor) {
         return KeywordCase(tree, 200000, ours, floor);
       }},
      {"start_empty_queue", 51, StartCase},
      {"copy_500mb", 5, BigCopyCase},
  };
  return cases;
}

}  // namespace

int main(int argc, char** argv) {
  int pairs = 0;
  std::vector<std::string> chosen;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--pairs=", 8) == 0) {
      pairs = std::atoi(argv[i] + 8);
    } else if (std::strncmp(argv[i], "--case=", 7) == 0) {
      chosen.emplace_back(argv[i] + 7);
    } else {
      std::fprintf(stderr, "usage: %s [--pairs=N] [--case=NAME]...\ncases:", argv[0]);
      for (const Case& c : Cases()) std::fprintf(stderr, " %s", c.name);
      std::fprintf(stderr, "\n");
      return 2;
    }
  }
  std::printf("Paired runs (ours = orvikgw), the order alternating; one uncounted pair first.\n");
  orvik::bench::PrintPairedHeader();
  int failures = 0;
  for (const Case& c : Cases()) {
    if (!chosen.empty() && std::find(chosen.begin(), chosen.end(), c.name) == chosen.end()) {
      continue;
    }
    GatewayTree tree;
    Side ours, floor;
    const std::string unable = c.prepare(tree, &ours, &floor);
    if (!unable.empty()) {
      std::printf("%-18s %s\n", c.name, unable.c_str());
      continue;
    }
    orvik::bench::PairedSamples samples;
    const std::string failure =
        orvik::bench::RunPairs(tree, ours, floor, pairs > 0 ? pairs : c.pairs, &samples);
    if (!failure.empty()) {
      std::printf("%-18s failed: %s\n", c.name, failure.c_str());
      ++failures;
      continue;
    }
    orvik::bench::PrintPairedRatios(c.name, samples);
  }
  return failures == 0 ? 0 : 1;
}
