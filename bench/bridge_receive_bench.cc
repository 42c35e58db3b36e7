// Receiving Internet mail: 1,000 messages of 20 KB, each through a process
// of its own as an MTA's pipe transport starts it, `orvikbridge receive`
// against bench/floor/receive_floor.c, which does what cat does with the
// same publishing (temporary name, fsync, rename, directory fsync). The two
// sides run in turns on the same tree, each turn on an empty IN, the order
// alternating; only the processes are timed, not the emptying or the checks.
//
//   bridge_receive_bench [--pairs=N] [--messages=N]
// The tree lies in TMPDIR (which picks the file system whose fsync is paid).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_programs.h"
#include "bench/gateway_tree.h"
#include "bench/paired_runs.h"
#include "bench/ratio_reporter.h"
#include "platform/process_spawn.h"

namespace {

namespace fs = std::filesystem;
using orvik::SpawnRequest;
using orvik::bench::BinPath;
using orvik::bench::WriteBenchFile;

constexpr size_t kMessageBytes = 20 * 1024;

// A 128-byte NETDIR.TAB record: kind, then text fields at their offsets.
std::string Record(char kind, std::vector<std::pair<size_t, std::string>> fields) {
  std::string record(128, '\0');
  record[0] = kind;
  for (const auto& [offset, text] : fields) record.replace(offset, text.size(), text);
  return record;
}

// An ordinary message of about 20 KB: a few headers, UTF-8 text with
// accents, in lines of 72 characters.
std::string Message(int number) {
  std::string text =
      "From: Ann Example <ann@example.com>\nTo: library@example.org\n"
      "Subject: INDEX " +
      std::to_string(number) +
      "\nMIME-Version: 1.0\nContent-Type: text/plain; charset=utf-8\n"
      "Content-Transfer-Encoding: 8bit\nMessage-ID: <" +
      std::to_string(number) + "@example.com>\n\n";
  const std::string line =
      "Caf\xC3\xA9 na\xC3\xAFve r\xC3\xA9sum\xC3\xA9: the quick brown fox jumps over the dog.\n";
  while (text.size() + line.size() <= kMessageBytes) text += line;
  return text;
}

struct Bench {
  fs::path base, root, in, messages;
  int count = 1000;

  std::string Prepare() {
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/orvik-receive-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return "mkdtemp failed";
    base = pattern;
    root = base / "tree";
    const fs::path mail = root / "MHS/MAIL";
    const fs::path gateway = mail / "GATES/SMTP";
    for (const char* sub : {"IN", "OUT", "IPARCEL", "OPARCEL", "PUBLIC"}) {
      fs::create_directories(gateway / sub);
    }
    fs::create_directories(mail / "GATES/LIBRARY/OUT");
    in = gateway / "IN";
    WriteBenchFile(
        mail / "PUBLIC/NETDIR.TAB",
        Record(1, {{2, "HQ"}, {21, "Head Office"}, {46, "ADMIN"}, {117, "F"}, {118, "HQ"}}) +
            Record(8, {{1, "LIBRARY"}, {10, "Orvikon"}, {35, "LIBRARY"}}) +
            Record(8, {{1, "SMTP"}, {10, "Internet mail"}, {35, "SMTP"}}));
    WriteBenchFile(gateway / "PUBLIC/BRIDGE.CFG", "domain = example.org\r\n");
    messages = base / "messages";
    for (int i = 0; i < count; ++i) WriteBenchFile(messages / std::to_string(i), Message(i));
    ::sync();
    return std::string();
  }

  SpawnRequest Receiver(int i) const {
    SpawnRequest request;
    request.program = BinPath("orvikbridge");
    request.argv = {request.program,   "receive", "--from",
                    "ann@example.com", "--to",    "library@example.org"};
    request.environment = {"ORVIK_DRIVES=F=" + root.string(), "MV=F:\\",
                           "ORVIK_NOW=12-21-1994 16:20:05"};
    request.inputFile = (messages / std::to_string(i)).string();
    return request;
  }

  SpawnRequest Floor(int i) const {
    SpawnRequest request;
    request.program = BinPath("receive_floor");
    request.argv = {request.program, in.string()};
    request.inputFile = (messages / std::to_string(i)).string();
    return request;
  }

  // Every message through one side; empty on success, else what failed.
  std::string RunSide(bool ours, double* seconds, double* cpuSeconds) {
    std::vector<SpawnRequest> requests;
    for (int i = 0; i < count; ++i) {
      requests.push_back(ours ? Receiver(i) : Floor(i));
      requests.back().outputFile = "/dev/null";
    }
    orvik::bench::TimedRun run;
    const std::string failed = orvik::bench::RunTimed(requests, base / "stderr.txt", &run);
    if (!failed.empty()) return failed;
    *seconds = run.seconds;
    *cpuSeconds = run.cpuSeconds;
    size_t queued = 0;
    for (const auto& entry : fs::directory_iterator(in)) {
      if (entry.path().filename().string().size() == 8) ++queued;
      fs::remove(entry.path());
    }
    fs::remove(root / "MHS/MAIL/GATES/SMTP/PUBLIC/BRIDGE.LOG");
    ::sync();
    if (queued != static_cast<size_t>(count)) {
      return std::to_string(queued) + " messages queued, not " + std::to_string(count);
    }
    return std::string();
  }
};

int ArgumentValue(int argc, char** argv, const char* name, int fallback) {
  const size_t length = std::strlen(name);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], name, length) == 0 && argv[i][length] == '=') {
      return std::atoi(argv[i] + length + 1);
    }
  }
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  Bench bench;
  bench.count = ArgumentValue(argc, argv, "--messages", 1000);
  const int pairs = ArgumentValue(argc, argv, "--pairs", 3);
  std::string failure = bench.Prepare();
  orvik::bench::PairedSamples samples;
  // One pair first that is not counted: programs and messages into the cache.
  for (int pair = -1; failure.empty() && pair < pairs; ++pair) {
    double seconds[2] = {0, 0}, cpu[2] = {0, 0};  // ours, floor
    const bool oursFirst = pair % 2 == 0;
    for (int turn = 0; turn < 2 && failure.empty(); ++turn) {
      const bool ours = (turn == 0) == oursFirst;
      failure = bench.RunSide(ours, &seconds[ours ? 0 : 1], &cpu[ours ? 0 : 1]);
      if (!failure.empty()) failure = (ours ? "ours: " : "floor: ") + failure;
    }
    if (pair < 0 || !failure.empty()) continue;
    samples.ours.push_back(seconds[0]);
    samples.floor.push_back(seconds[1]);
    samples.oursCpu.push_back(cpu[0]);
    samples.floorCpu.push_back(cpu[1]);
  }
  std::error_code ignored;
  if (!bench.base.empty()) fs::remove_all(bench.base, ignored);
  if (!failure.empty()) {
    std::fprintf(stderr, "bridge_receive_bench: %s\n", failure.c_str());
    return 1;
  }
  std::printf("%d messages of %zu KB, each a process of its own\n", bench.count,
              kMessageBytes / 1024);
  orvik::bench::PrintPairedHeader();
  orvik::bench::PrintPairedRatios("receive_20kb", samples);
  return 0;
}
