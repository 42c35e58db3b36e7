// /ZIP of 50 MB of text in 500 files: answered by the real gateway (which
// runs pkzip), by pkzip alone, and, as the floor, by Debian's `zip -q` on
// the same files in the same run. The ratios to the floor (means of three
// runs each) close the report.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "platform/process_spawn.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 500;
constexpr size_t kFileBytes = 100 * 1000;  // 500 of them: 50 MB

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Prose-like text: words of a small vocabulary in an order no compressor
// can predict, in CR LF lines, so the archive is about as large as real
// text would make it.
std::string Text(uint32_t seed, size_t bytes) {
  static const char* const kWords[] = {
      "the",     "library", "file",   "request", "answer", "message", "report", "sales",
      "of",      "and",     "to",     "a",       "in",     "is",      "for",    "with",
      "gateway", "list",    "weekly", "figures", "office", "network", "server", "archive",
      "mail",    "user",    "index",  "help",    "copy",   "north",   "south",  "quarter"};
  std::string text;
  text.reserve(bytes + 16);
  size_t lineLength = 0;
  while (text.size() < bytes) {
    seed = seed * 1664525u + 1013904223u;
    const char* word = kWords[(seed >> 16) % (sizeof kWords / sizeof kWords[0])];
    text += word;
    lineLength += std::char_traits<char>::length(word) + 1;
    if (lineLength > 70) {
      text += "\r\n";
      lineLength = 0;
    } else {
      text += ' ';
    }
  }
  text.resize(bytes);
  return text;
}

// F: is the tree's root: the gateway in F:\MHS\MAIL\GATES\LIBRARY\, the
// files in F:\LIB, the archives of the direct runs in OUT.
class Tree {
 public:
  Tree() {
    std::string pattern = (fs::temp_directory_path() / "orvik-zip-bench-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    gateway_ = root_ / "MHS/MAIL/GATES/LIBRARY";
    for (const char* sub : {"IN", "OUT", "IPARCEL", "OPARCEL", "PUBLIC"}) {
      fs::create_directories(gateway_ / sub);
    }
    fs::create_directories(root_ / "OUT");
    std::string record(128, '\0');
    record.replace(21, 11, "Head Office");
    record.replace(46, 5, "ADMIN");
    record[117] = 'F';
    record.replace(118, 2, "HQ");
    WriteFile(root_ / "MHS/MAIL/PUBLIC/NETDIR.TAB", record);
    WriteFile(gateway_ / "PUBLIC/PASSWORD.DAT", "secret\r\n");
    WriteFile(gateway_ / "PUBLIC/ATTACHED.MSG", "%keyword%: %desc%\r\nAttached: %attach%\r\n");
    for (int i = 0; i < kFiles; ++i) {
      const std::string name = "TEXT" + std::to_string(i) + ".TXT";
      names_.push_back(name);
      WriteFile(root_ / "LIB" / name, Text(static_cast<uint32_t>(i) + 1, kFileBytes));
    }
  }
  ~Tree() { fs::remove_all(root_); }

  // Empties the queues and queues the one /ZIP request again.
  void Reset() const {
    for (const char* sub : {"IN", "IPARCEL", "OUT"}) {
      for (const auto& entry : fs::directory_iterator(gateway_ / sub)) fs::remove(entry.path());
    }
    fs::remove(gateway_ / "PUBLIC/LIBRARY.LOG");
    fs::remove(root_ / "OUT/ARCHIVE.ZIP");
    WriteFile(gateway_ / "OUT/M1",
              "SMF-70\r\nFrom: pat @ sales\r\nTo: LIBRARY @ HQ\r\nSubject: secret=F:\\LIB\\*.TXT "
              "/ZIP\r\n\r\n");
  }
  size_t Count(const char* sub) const {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(gateway_ / sub)) ++count;
    return count;
  }
  const fs::path& root() const { return root_; }
  const std::vector<std::string>& names() const { return names_; }

 private:
  fs::path root_;
  fs::path gateway_;
  std::vector<std::string> names_;
};

const Tree& TheTree() {
  static const Tree tree;
  return tree;
}

int Spawn(orvik::SpawnRequest request) {
  request.argv.insert(request.argv.begin(), request.program);
  request.outputFile = "/dev/null";
  int exitStatus = -1;
  if (!orvik::SpawnAndWait(request, &exitStatus).ok()) return -1;
  return exitStatus;
}

// Times `request` over a freshly queued tree, once per iteration; `done`,
// untimed, says whether the run did its work.
void TimeRuns(benchmark::State& state, const orvik::SpawnRequest& request, const char* failure,
              bool (*done)(const Tree&) = nullptr) {
  const Tree& tree = TheTree();
  for (auto _ : state) {
    state.PauseTiming();
    tree.Reset();
    state.ResumeTiming();
    if (Spawn(request) != 0) state.SkipWithError(failure);
    if (done != nullptr) {
      state.PauseTiming();
      if (!done(tree)) state.SkipWithError("the request was not answered with an archive");
      state.ResumeTiming();
    }
  }
}

void BM_GatewayZip(benchmark::State& state) {
  orvik::SpawnRequest request;
  request.program = std::string(ORVIK_BIN_DIR) + "/orvikgw";
  request.argv = {"F:\\MHS\\MAIL\\GATES\\LIBRARY\\"};
  request.environment = {"ORVIK_DRIVES=F=" + TheTree().root().string(),
                         "ORVIK_NOW=12-21-1994 16:20:05", "ORVIK_HEADLESS=1",
                         "PATH=" + std::string(ORVIK_BIN_DIR) + ":/usr/bin:/bin"};
  TimeRuns(state, request, "orvikgw failed",
           [](const Tree& tree) { return tree.Count("IN") == 1 && tree.Count("IPARCEL") == 1; });
}

void BM_Pkzip(benchmark::State& state) {
  const Tree& tree = TheTree();
  orvik::SpawnRequest request;
  request.program = std::string(ORVIK_BIN_DIR) + "/pkzip";
  request.argv = {(tree.root() / "OUT/ARCHIVE.ZIP").string(), (tree.root() / "LIB/*.TXT").string()};
  TimeRuns(state, request, "pkzip failed");
}

// The floor: the same files, named one by one as a shell's glob would.
void BM_DebianZip(benchmark::State& state) {
  const Tree& tree = TheTree();
  orvik::SpawnRequest request;
  request.program = "/usr/bin/zip";
  request.argv = {"-q", (tree.root() / "OUT/ARCHIVE.ZIP").string()};
  request.argv.insert(request.argv.end(), tree.names().begin(), tree.names().end());
  request.workingDirectory = (tree.root() / "LIB").string();
  TimeRuns(state, request, "zip failed");
}

BENCHMARK(BM_GatewayZip)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_Pkzip)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_DebianZip)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  return orvik::bench::RunWithRatios(
      argc, argv,
      {{"BM_GatewayZip/repeats:3/real_time", "BM_DebianZip/repeats:3/real_time"},
       {"BM_Pkzip/repeats:3/real_time", "BM_DebianZip/repeats:3/real_time"}});
}
