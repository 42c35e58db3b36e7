// One gateway run answering 99 keyword requests against a file index of
// 20,000 entries, beside a minimal program that does the same work plainly:
// for each message it reads the index once, finds the keyword and copies the
// file into IPARCEL with a small answer in IN. Compare the two times.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process_spawn.h"

namespace fs = std::filesystem;

namespace {

constexpr int kEntries = 20000;
constexpr int kMessages = 99;
constexpr int kFiles = 99;

std::string Keyword(int entry) { return "KEY" + std::to_string(entry); }

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// F: is the tree's root: F:\MHS\MAIL\GATES\LIBRARY\, the library files in F:\LIB.
class Tree {
 public:
  Tree() {
    std::string pattern = (fs::temp_directory_path() / "orvik-bench-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    gateway_ = root_ / "MHS/MAIL/GATES/LIBRARY";
    for (const char* sub : {"IN", "OUT", "IPARCEL", "OPARCEL", "PUBLIC"}) {
      fs::create_directories(gateway_ / sub);
    }
    std::string record(128, '\0');
    record.replace(21, 11, "Head Office");
    record.replace(46, 5, "ADMIN");
    record[117] = 'F';
    record.replace(118, 2, "HQ");
    WriteFile(root_ / "MHS/MAIL/PUBLIC/NETDIR.TAB", record);
    const std::string content(4096, 'x');
    for (int i = 0; i < kFiles; ++i) {
      WriteFile(root_ / "LIB" / ("FILE" + std::to_string(i) + ".TXT"), content);
    }
    std::string index = "; bench library\r\n!\r\n";
    for (int i = 0; i < kEntries; ++i) {
      index += Keyword(i) + "|Entry number " + std::to_string(i) + "|F:\\LIB\\FILE" +
               std::to_string(i % kFiles) + ".TXT\r\n";
    }
    WriteFile(gateway_ / "PUBLIC/LIBRARY.DAT", index);
    WriteFile(gateway_ / "PUBLIC/ATTACHED.MSG", "%keyword%: %desc%\r\nAttached: %attach%\r\n");
    WriteFile(gateway_ / "PUBLIC/CONFIG.LIB", "Orvikon\r\nKeyword\r\nDescription\r\n");
  }
  ~Tree() { fs::remove_all(root_); }

  // Empties IN, IPARCEL and the log, and queues the 99 requests again.
  void Reset() {
    for (const char* sub : {"IN", "IPARCEL", "OUT"}) {
      for (const auto& entry : fs::directory_iterator(gateway_ / sub)) fs::remove(entry.path());
    }
    fs::remove(gateway_ / "PUBLIC/LIBRARY.LOG");
    for (int i = 0; i < kMessages; ++i) {
      // Spread over the whole index, the last one at its end.
      const int entry = (i + 1) * (kEntries / kMessages) - 1;
      WriteFile(gateway_ / "OUT" / (std::string("M").append(std::to_string(i))),
                "SMF-70\r\nFrom: pat @ sales\r\nTo: LIBRARY @ HQ\r\nSubject: " + Keyword(entry) +
                    "\r\n\r\n");
    }
  }
  const fs::path& root() const { return root_; }
  const fs::path& gateway() const { return gateway_; }

 private:
  fs::path root_;
  fs::path gateway_;
};

// Runs orvikgw on the tree; *cpuSeconds receives its user and system time.
int RunGateway(const Tree& tree, double* cpuSeconds) {
  orvik::SpawnRequest request;
  request.program = std::string(ORVIK_BIN_DIR) + "/orvikgw";
  request.argv = {request.program, "F:\\MHS\\MAIL\\GATES\\LIBRARY\\"};
  request.environment = {"ORVIK_DRIVES=F=" + tree.root().string(), "ORVIK_NOW=12-21-1994 16:20:05",
                         "ORVIK_HEADLESS=1", "PATH=/usr/bin:/bin"};
  request.outputFile = "/dev/null";
  orvik::SpawnResult result;
  if (!orvik::SpawnAndWait(request, &result).ok()) return -1;
  *cpuSeconds = result.cpuSeconds;
  return result.exitStatus;
}

// The gateway's own processor time is reported as "gateway_cpu_ms": the
// wall time also holds its waits for the disk (each answer is flushed
// before its request leaves the queue).
void BM_GatewayRun(benchmark::State& state) {
  Tree tree;
  double cpuSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    tree.Reset();
    state.ResumeTiming();
    double runCpu = 0;
    if (RunGateway(tree, &runCpu) != 0) state.SkipWithError("orvikgw failed");
    cpuSeconds += runCpu;
    state.PauseTiming();
    size_t answers = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(tree.gateway() / "IN")) {
      ++answers;
    }
    if (answers != kMessages) state.SkipWithError("not every request was answered");
    state.ResumeTiming();
  }
  state.counters["gateway_cpu_ms"] =
      benchmark::Counter(cpuSeconds * 1000 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_GatewayRun)->Unit(benchmark::kMillisecond)->UseRealTime();

void SyncFile(const fs::path& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

// The plain work: per message, read it, read the index once, find the
// keyword, copy the file and write a small answer. With `durable`, the copy
// and the answer are flushed to disk before the request is removed, as the
// gateway does.
void MinimalRun(const Tree& tree, bool durable) {
  const fs::path out = tree.gateway() / "OUT";
  int number = 0;
  for (const auto& queued : fs::directory_iterator(out)) {
    const std::string message = ReadFile(queued.path());
    const size_t at = message.find("Subject: ") + 9;
    const std::string keyword = message.substr(at, message.find("\r\n", at) - at);
    std::ifstream index(tree.gateway() / "PUBLIC/LIBRARY.DAT", std::ios::binary);
    std::string line, path, description;
    while (std::getline(index, line)) {
      const size_t bar = line.find('|');
      if (bar == std::string::npos || line.compare(0, bar, keyword) != 0) continue;
      const size_t second = line.find('|', bar + 1);
      description = line.substr(bar + 1, second - bar - 1);
      path = line.substr(second + 1);
      if (!path.empty() && path.back() == '\r') path.pop_back();
    }
    const std::string name = std::string("C").append(std::to_string(number++));
    const std::string file = path.substr(path.rfind('\\') + 1);
    fs::copy_file(tree.root() / "LIB" / file, tree.gateway() / "IPARCEL" / name);
    const fs::path answer = tree.gateway() / "IN" / name;
    WriteFile(answer, "SMF-70\r\nFrom: LIBRARY @ HQ (Orvikon)\r\nTo: pat @ sales\r\nAttachment: " +
                          name + "\r\nAttachment-Name: " + file + "\r\nSubject: " + keyword + ": " +
                          description + "\r\n\r\nAttached: " + file + "\r\n");
    if (durable) {
      SyncFile(tree.gateway() / "IPARCEL" / name);
      SyncFile(answer);
    }
    fs::remove(queued.path());
  }
}

void BM_MinimalRun(benchmark::State& state) {
  Tree tree;
  for (auto _ : state) {
    state.PauseTiming();
    tree.Reset();
    state.ResumeTiming();
    MinimalRun(tree, state.range(0) != 0);
  }
}
// 0: plain; 1: answers and copies flushed to disk.
BENCHMARK(BM_MinimalRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
