// Distributing one message with a 100 KB attachment to a discussion list of
// 100,000 subscribers: one run of the real orvikgw against a minimal
// program that does the least the job needs (reads the subscribers file
// twice, writes the same 1,563 message files and attachment copies, each
// fsynced under a temporary name and renamed, and syncs the file system
// once at the end), both started as processes in the same run; and the
// gateway's peak memory for 1,000 and for 100,000 subscribers, which should
// not grow with the list. The ratio is printed at the end.
//
// The minimal program is this benchmark itself, started with --minimal; the
// peak memory is measured by this benchmark started with --peak, which runs
// the gateway alone as its child.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "platform/environment.h"
#include "platform/process_spawn.h"

namespace {
namespace fs = std::filesystem;

constexpr size_t kAttachmentBytes = 100 * 1024;
constexpr size_t kBatch = 64;
const char kSender[] = "pat @ sales";
const char kText[] = "Hello all,\r\n\r\nthe price list for January is attached.\r\n";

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

// A mail tree with the list SALES of `subscribers` subscribers and the
// sender, who is one of them.
struct Tree {
  fs::path root;
  fs::path gateway;
  explicit Tree(int subscribers) {
    char pattern[] = "/tmp/orvik-bench-XXXXXX";
    root = mkdtemp(pattern);
    gateway = root / "MHS/MAIL/GATES/LIBRARY";
    fs::create_directories(root / "MHS/MAIL/PUBLIC");
    for (const char* sub : {"IN", "OUT", "IPARCEL", "OPARCEL", "PUBLIC", "SALES"}) {
      fs::create_directories(gateway / sub);
    }
    WriteFile(root / "MHS/MAIL/PUBLIC/NETDIR.TAB", NetdirRecord());
    WriteFile(gateway / "PUBLIC/LIBRARY.DAT", "; index\r\n");
    WriteFile(gateway / "PUBLIC/SALES.CFG",
              "Sales people\r\nann @ east\r\nN\r\n200\r\nN\r\nY\r\nY\r\n");
    std::string list;
    for (int i = 0; i < subscribers; ++i) {
      list += "user" + std::to_string(i) + " @ host" + std::to_string(i % 97) + "\r\n";
      if (i == subscribers / 2) list += std::string(kSender) + "\r\n";
    }
    WriteFile(gateway / "PUBLIC/SALES.SUB", list);
  }
  ~Tree() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  // Empties the queues and queues the message with its attachment.
  void Queue() const {
    for (const char* sub : {"IN", "IPARCEL", "OUT", "OPARCEL"}) {
      std::error_code ec;
      fs::remove_all(gateway / sub, ec);
      fs::create_directories(gateway / sub);
    }
    WriteFile(gateway / "OPARCEL/PARCEL01", std::string(kAttachmentBytes, 'p'));
    WriteFile(gateway / "OUT/MSG00001",
              "SMF-70\r\nTo: LIBRARY.SALES @ HQ\r\nFrom: " + std::string(kSender) +
                  "\r\nSubject: Prices\r\nAttachment: PARCEL01\r\nAttachment-Name: PRICES.TXT\r\n"
                  "\r\n" +
                  kText);
  }
  std::vector<std::string> Environment() const {
    std::vector<std::string> env = {"ORVIK_DRIVES=F=" + root.string(), "MV=F:\\MHS",
                                    "ORVIK_NOW=12-21-1994 16:20:05", "ORVIK_HEADLESS=1"};
    const std::string path = orvik::ReadEnvironment().hostSearchPath;
    if (!path.empty()) env.push_back("PATH=" + path);
    return env;
  }
};

const char kGatewayDir[] = "F:\\MHS\\MAIL\\GATES\\LIBRARY\\";

int Spawn(const std::string& program, const std::vector<std::string>& args,
          const std::vector<std::string>& env, const std::string& output = "/dev/null") {
  orvik::SpawnRequest request;
  request.program = program;
  request.argv.push_back(program);
  request.argv.insert(request.argv.end(), args.begin(), args.end());
  request.environment = env;
  request.outputFile = output;
  request.errorFile = "/dev/null";
  int exitStatus = 0;
  if (!orvik::SpawnAndWait(request, &exitStatus).ok()) return -1;
  return exitStatus;
}

// --- the minimal program ---

// Calls `take` for every line of the file (CR LF, LF or CR ends a line).
template <typename Take>
bool ForEachLine(const fs::path& path, Take take) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  std::string buffer;
  std::vector<char> block(64 * 1024);
  for (;;) {
    const ssize_t got = ::read(fd, block.data(), block.size());
    if (got < 0) return ::close(fd), false;
    if (got == 0) break;
    buffer.append(block.data(), static_cast<size_t>(got));
    size_t start = 0;
    for (size_t end; (end = buffer.find_first_of("\r\n", start)) != std::string::npos;) {
      if (end > start && !take(buffer.substr(start, end - start))) return ::close(fd), true;
      start = end + 1;
    }
    buffer.erase(0, start);
  }
  if (!buffer.empty()) take(buffer);
  return ::close(fd) == 0;
}

// A file written under a temporary name, flushed to disk, then renamed.
struct DurableFile {
  fs::path dir;
  std::string name;
  int fd = -1;
  bool Create(const fs::path& in, const std::string& as) {
    dir = in;
    name = as;
    fd = ::open((dir / ("~" + name)).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    return fd >= 0;
  }
  bool Write(const std::string& bytes) {
    return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
           ::fsync(fd) == 0;
  }
  bool Publish() {
    const bool closed = ::close(fd) == 0;
    return closed && ::rename((dir / ("~" + name)).c_str(), (dir / name).c_str()) == 0;
  }
};

int MinimalDistribute(const std::string& gatewayDir) {
  const fs::path gateway(gatewayDir);
  const fs::path list = gateway / "PUBLIC/SALES.SUB";
  bool member = false;
  ForEachLine(list, [&](const std::string& line) {
    member = line == kSender;
    return !member;
  });
  if (!member) return 1;
  std::ifstream in(gateway / "OPARCEL/PARCEL01", std::ios::binary);
  const std::string attachment((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
  int messages = 0;
  std::vector<std::string> batch;
  auto send = [&]() {
    char copyName[16];
    char messageName[16];
    std::snprintf(copyName, sizeof copyName, "A%07d", messages);
    std::snprintf(messageName, sizeof messageName, "M%07d", messages++);
    std::string text = "SMF-70\r\nTo: LIBRARY.SALES @ HQ (Sales people)\r\nSend-To: ";
    for (size_t i = 0; i < batch.size(); ++i) {
      text += batch[i] + (i + 1 < batch.size() ? ",\n " : "\n");
    }
    text += "From: LIBRARY.SALES @ HQ (Sales people)\r\nMCB-Options: NNNODDD\r\n";
    text += "Importance: Low\r\nAttachment: " + std::string(copyName) + "\r\n";
    text += "Attachment-Name: PRICES.TXT\r\nSubject: Prices\r\n\r\n";
    text += "Attached File: PRICES.TXT ( 102400 bytes)\r\n";
    text += "On 21 Dec 1994 at 16:20, pat @ sales wrote:\r\n\r\n";
    text += kText;
    batch.clear();
    DurableFile message;
    DurableFile copy;
    // The copy has its name before the message that names it.
    return message.Create(gateway / "IN", messageName) &&
           copy.Create(gateway / "IPARCEL", copyName) && copy.Write(attachment) && copy.Publish() &&
           message.Write(text) && message.Publish();
  };
  bool ok = true;
  ForEachLine(list, [&](const std::string& line) {
    if (line == kSender) return true;
    batch.push_back(line);
    if (batch.size() == kBatch) ok = send() && ok;
    return true;
  });
  if (!batch.empty()) ok = send() && ok;
  const int dir = ::open((gateway / "IN").c_str(), O_RDONLY | O_DIRECTORY);
  ok = dir >= 0 && ::syncfs(dir) == 0 && ok;
  if (dir >= 0) ::close(dir);
  return ok ? 0 : 1;
}

// --- peak memory: the gateway as the only child of this process ---

int PeakOfGateway(const std::string& root) {
  std::vector<std::string> env = {"ORVIK_DRIVES=F=" + root, "MV=F:\\MHS",
                                  "ORVIK_NOW=12-21-1994 16:20:05", "ORVIK_HEADLESS=1"};
  const int status =
      Spawn(std::string(ORVIK_BIN_DIR) + "/orvikgw", {kGatewayDir}, env, "/dev/null");
  struct rusage usage;
  ::getrusage(RUSAGE_CHILDREN, &usage);
  std::printf("%ld\n", usage.ru_maxrss);
  return status;
}

long PeakKilobytes(const Tree& tree) {
  tree.Queue();
  const fs::path out = tree.root / "peak.txt";
  if (Spawn(SelfPath(), {"--peak", tree.root.string()}, tree.Environment(), out.string()) != 0) {
    return -1;
  }
  std::ifstream in(out);
  long kilobytes = -1;
  in >> kilobytes;
  return kilobytes;
}

bool Distributed(const Tree& tree, int subscribers) {
  size_t messages = 0;
  for (const auto& entry : fs::directory_iterator(tree.gateway / "IN")) {
    (void)entry;
    ++messages;
  }
  return messages == static_cast<size_t>((subscribers + kBatch - 1) / kBatch);
}

constexpr int kLargeList = 100000;

void BM_DistributeTo100k(benchmark::State& state) {
  Tree tree(kLargeList);
  const std::string gateway = std::string(ORVIK_BIN_DIR) + "/orvikgw";
  for (auto _ : state) {
    state.PauseTiming();
    tree.Queue();
    state.ResumeTiming();
    if (Spawn(gateway, {kGatewayDir}, tree.Environment()) != 0) state.SkipWithError("orvikgw");
    state.PauseTiming();
    if (!Distributed(tree, kLargeList)) state.SkipWithError("not every batch was sent");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DistributeTo100k)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void BM_MinimalDistribute100k(benchmark::State& state) {
  Tree tree(kLargeList);
  for (auto _ : state) {
    state.PauseTiming();
    tree.Queue();
    state.ResumeTiming();
    if (Spawn(SelfPath(), {"--minimal", tree.gateway.string()}, tree.Environment()) != 0) {
      state.SkipWithError("minimal run failed");
    }
    state.PauseTiming();
    if (!Distributed(tree, kLargeList)) state.SkipWithError("not every batch was sent");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MinimalDistribute100k)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// Peak resident memory of one gateway run, in KB, as counters.
void BM_GatewayPeakMemory(benchmark::State& state) {
  const int subscribers = static_cast<int>(state.range(0));
  Tree tree(subscribers);
  long kilobytes = 0;
  for (auto _ : state) kilobytes = PeakKilobytes(tree);
  if (kilobytes < 0) state.SkipWithError("orvikgw failed");
  state.counters["peak_KB"] = static_cast<double>(kilobytes);
}
BENCHMARK(BM_GatewayPeakMemory)
    ->Arg(1000)
    ->Arg(kLargeList)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--minimal") == 0) return MinimalDistribute(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--peak") == 0) return PeakOfGateway(argv[2]);
  return orvik::bench::RunWithRatios(argc, argv,
                                     {{"BM_DistributeTo100k/iterations:1/real_time",
                                       "BM_MinimalDistribute100k/iterations:1/real_time"}});
}
