// The gateway's run cycle against minimal programs doing the same work:
//  - one run over 99 queued messages whose handling is reading only (they
//    come from the gateway's own address, so no request is answered: the
//    work is reading each message, writing MESSAGE.WRK and setting the
//    message aside) against a minimal program that reads the same files,
//    writes the same MESSAGE.WRK and renames each file;
//  - a start with an empty queue against starting /bin/true.
// Each measurement starts a real process. The ratios are printed at the end.
//
// The minimal program is this benchmark itself, started with --minimal.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/process_spawn.h"

namespace {
namespace fs = std::filesystem;

constexpr int kMessages = 99;

std::string SelfPath() { return fs::read_symlink("/proc/self/exe").string(); }

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string NetdirRecord() {
  std::string record(128, '\0');
  record.replace(21, 11, "Head Office");
  record.replace(46, 5, "ADMIN");
  record[117] = 'F';
  record.replace(118, 2, "HQ");
  return record;
}

// A mail tree below a temporary directory mapped as drive F.
struct Tree {
  fs::path root;
  fs::path gateway;
  Tree() {
    char pattern[] = "/tmp/orvik-bench-XXXXXX";
    root = mkdtemp(pattern);
    gateway = root / "MHS/MAIL/GATES/LIBRARY";
    fs::create_directories(root / "MHS/MAIL/PUBLIC");
    for (const char* sub : {"IN", "OUT", "IPARCEL", "OPARCEL", "PUBLIC"}) {
      fs::create_directories(gateway / sub);
    }
    WriteFile(root / "MHS/MAIL/PUBLIC/NETDIR.TAB", NetdirRecord());
    WriteFile(gateway / "PUBLIC/LIBRARY.DAT", "; index\r\n");
  }
  ~Tree() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  void Queue(int count) {
    std::error_code ec;
    fs::remove_all(gateway / "OUT", ec);
    fs::create_directories(gateway / "OUT");
    std::string text;
    for (int line = 0; line < 40; ++line)
      text += "A line of the message text, as people write them.\r\n";
    for (int i = 0; i < count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "M%07d", i);
      WriteFile(gateway / "OUT" / name,
                "SMF-70\r\nTo: LIBRARY @ HQ\r\nFrom: LIBRARY @ HQ\r\nSubject: INDEX HELP\r\n"
                "MCB-Options: NNNODDD\r\nConversation-ID: c-" +
                    std::to_string(i) + "\r\n\r\n" + text);
    }
  }
  std::vector<std::string> Environment() const {
    std::vector<std::string> env = {"ORVIK_DRIVES=F=" + root.string(), "MV=F:\\MHS",
                                    "ORVIK_NOW=12-21-1994 16:20:05", "ORVIK_HEADLESS=1"};
    const std::string path = orvik::ReadEnvironment().hostSearchPath;
    if (!path.empty()) env.push_back("PATH=" + path);
    return env;
  }
};

// Starts the program with stdout and stderr on /dev/null and waits.
int Spawn(const std::string& program, const std::vector<std::string>& args,
          const std::vector<std::string>& env) {
  orvik::SpawnRequest request;
  request.program = program;
  request.argv.push_back(program);
  request.argv.insert(request.argv.end(), args.begin(), args.end());
  request.environment = env;
  request.outputFile = "/dev/null";
  request.errorFile = "/dev/null";
  int exitStatus = 0;
  if (!orvik::SpawnAndWait(request, &exitStatus).ok()) return -1;
  return exitStatus;
}

// The minimal program: for every file without extension in OUT (sorted, at
// most 99), read it, write its text after the header's empty line to
// MESSAGE.WRK with a CR LF after every line, and rename it to NAME.BAD.
int MinimalRun(const std::string& gatewayDir) {
  fs::path out = fs::path(gatewayDir) / "OUT";
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(out)) {
    if (entry.is_regular_file() && !entry.path().has_extension()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  if (files.size() > kMessages) files.resize(kMessages);
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t body = bytes.find("\r\n\r\n");
    if (body == std::string::npos) return 1;
    std::string work;
    size_t start = body + 4;
    while (start <= bytes.size()) {
      size_t end = bytes.find('\r', start);
      if (end == std::string::npos) end = bytes.size();
      work.append(bytes, start, end - start).append("\r\n");
      start = end + 2;
    }
    WriteFile(fs::path(gatewayDir) / "PUBLIC/MESSAGE.WRK", work);
    fs::rename(file, file.string() + ".BAD");
  }
  return 0;
}

void BM_GatewayRun99(benchmark::State& state) {
  Tree tree;
  const std::string gateway = std::string(ORVIK_BIN_DIR) + "/orvikgw";
  for (auto _ : state) {
    state.PauseTiming();
    tree.Queue(kMessages);
    state.ResumeTiming();
    if (Spawn(gateway, {"F:\\MHS\\MAIL\\GATES\\LIBRARY\\"}, tree.Environment()) != 0) {
      state.SkipWithError("orvikgw failed");
    }
  }
}
BENCHMARK(BM_GatewayRun99)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MinimalRun99(benchmark::State& state) {
  Tree tree;
  for (auto _ : state) {
    state.PauseTiming();
    tree.Queue(kMessages);
    state.ResumeTiming();
    if (Spawn(SelfPath(), {"--minimal", tree.gateway.string()}, tree.Environment()) != 0) {
      state.SkipWithError("minimal run failed");
    }
  }
}
BENCHMARK(BM_MinimalRun99)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GatewayStartEmptyQueue(benchmark::State& state) {
  Tree tree;
  tree.Queue(0);
  const std::string gateway = std::string(ORVIK_BIN_DIR) + "/orvikgw";
  for (auto _ : state) {
    if (Spawn(gateway, {"F:\\MHS\\MAIL\\GATES\\LIBRARY\\"}, tree.Environment()) != 0) {
      state.SkipWithError("orvikgw failed");
    }
  }
}
BENCHMARK(BM_GatewayStartEmptyQueue)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TrueStart(benchmark::State& state) {
  Tree tree;
  for (auto _ : state) {
    if (Spawn("/bin/true", {}, tree.Environment()) != 0) state.SkipWithError("/bin/true failed");
  }
}
BENCHMARK(BM_TrueStart)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each benchmark's real time (the mean, with repetitions) to print
// the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string name = run.run_name.function_name;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean") {
        times[name] = run.GetAdjustedRealTime();
        means.insert(name);
      } else if (run.run_type == Run::RT_Iteration && means.count(name) == 0) {
        times[name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
  std::set<std::string> means;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--minimal") == 0) return MinimalRun(argv[2]);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const char* a, const char* b) {
    auto x = reporter.times.find(a), y = reporter.times.find(b);
    if (x == reporter.times.end() || y == reporter.times.end() || y->second <= 0) return;
    std::printf("%s / %s = %.2f\n", a, b, x->second / y->second);
  };
  ratio("BM_GatewayRun99", "BM_MinimalRun99");
  ratio("BM_GatewayStartEmptyQueue", "BM_TrueStart");
  benchmark::Shutdown();
  return 0;
}
