// Resolving the 30 words of a message against a LIBRARY.DAT of 20,000 and of
// 200,000 entries through the run's index cache: the first call of a run
// (read the file, build its table, resolve) and every later call (look at
// the file's status, resolve over the table), each beside a floor that does
// the least such work can do: for the first call, read the file and find
// every line end; for a later call, one stat and one lookup per word in a
// prebuilt hash table. The old way, every line of the file read and fed for
// every message, is shown beside the later calls. "memory_ratio" is what the
// table holds over the file's size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bench/ratio_reporter.h"
#include "gateway/core/gateway.h"
#include "gateway/requests/file_index.h"
#include "gateway/requests/file_index_cache.h"
#include "gateway/requests/request_table.h"
#include "platform/dos_files.h"
#include "platform/file_system.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWords = 30;

std::string Keyword(int entry) { return "KEY" + std::to_string(entry); }

// F: is a throw-away directory; the gateway is F:\GW with its index in PUBLIC.
class IndexTree {
 public:
  explicit IndexTree(int entries) : entries_(entries), fs_(orvik::NewRealFileSystem()) {
    std::string pattern = (fs::temp_directory_path() / "orvik-index-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    fs::create_directories(root_ / "GW/PUBLIC");
    std::string index = "; bench library\r\n!\r\n";
    for (int i = 0; i < entries; ++i) {
      index += Keyword(i) + "|Entry number " + std::to_string(i) + "|F:\\LIB\\FILE" +
               std::to_string(i % 99) + ".TXT\r\n";
    }
    hostIndex_ = (root_ / "GW/PUBLIC/LIBRARY.DAT").string();
    std::ofstream(hostIndex_, std::ios::binary) << index;
    indexBytes_ = index.size();

    orvik::DriveMap drives;
    drives.Set('F', root_.string());
    dos_ = std::make_unique<orvik::Dos>(*fs_, drives);
    gateway_.platform.fs = fs_.get();
    gateway_.platform.dos = dos_.get();
    gateway_.setup.gatewayDir = "F:\\GW\\";
    gateway_.setup.displayName = "Orvikon";
    // Spread over the whole index, the last one at its end.
    for (int i = 0; i < kWords; ++i) words_ += Keyword((i + 1) * (entries / kWords) - 1) + " ";
  }
  ~IndexTree() { fs::remove_all(root_); }

  orvik::Gateway& gateway() { return gateway_; }
  const std::string& hostIndex() const { return hostIndex_; }
  size_t indexBytes() const { return indexBytes_; }
  int entries() const { return entries_; }
  // The message's request table, as the dispatch makes it.
  orvik::RequestTable Requests() const {
    orvik::RequestTable table;
    orvik::SplitKeywordList(words_, &table);
    return table;
  }

 private:
  int entries_;
  fs::path root_;
  std::string hostIndex_;
  size_t indexBytes_ = 0;
  std::string words_;
  std::unique_ptr<orvik::FileSystem> fs_;
  std::unique_ptr<orvik::Dos> dos_;
  orvik::Gateway gateway_;
};

// Every word must be found, or the figures would be of the wrong work.
bool AllResolved(const orvik::RequestTable& table) {
  for (const orvik::RequestEntry& entry : table.entries) {
    if (entry.description.empty()) return false;
  }
  return table.entries.size() == kWords;
}

void Resolve(benchmark::State& state, IndexTree& tree, orvik::FileIndexCache& cache,
             orvik::RequestTable* table) {
  const orvik::Status resolved = orvik::ResolveRequests(tree.gateway(), cache, table);
  if (!resolved.ok()) state.SkipWithError(resolved.message().c_str());
  if (!AllResolved(*table)) state.SkipWithError("a word was not resolved");
}

// Runs body(table) for every iteration on a fresh request table made ahead,
// untimed, so that the figures hold resolution alone.
template <typename Body>
void ForEachFreshTable(benchmark::State& state, const IndexTree& tree, Body body) {
  constexpr size_t kBatch = 256;
  std::vector<orvik::RequestTable> tables;
  size_t next = 0;
  for (auto _ : state) {
    if (next == tables.size()) {
      state.PauseTiming();
      tables.assign(kBatch, tree.Requests());
      next = 0;
      state.ResumeTiming();
    }
    body(&tables[next++]);
  }
}

void BM_ResolveFirstCall(benchmark::State& state) {
  IndexTree tree(static_cast<int>(state.range(0)));
  ForEachFreshTable(state, tree, [&](orvik::RequestTable* table) {
    orvik::FileIndexCache cache;
    Resolve(state, tree, cache, table);
  });
  orvik::FileIndexCache cache;
  const orvik::FileIndexTable* table = nullptr;
  size_t held = 0;
  if (cache.Load(*tree.gateway().platform.dos, "F:\\GW\\PUBLIC\\LIBRARY.DAT", &table).ok() &&
      table != nullptr) {
    held = table->MemoryBytes();
  }
  state.counters["memory_ratio"] =
      static_cast<double>(held) / static_cast<double>(tree.indexBytes());
}

void BM_ResolveLaterCall(benchmark::State& state) {
  IndexTree tree(static_cast<int>(state.range(0)));
  orvik::FileIndexCache cache;
  orvik::RequestTable first = tree.Requests();
  Resolve(state, tree, cache, &first);
  ForEachFreshTable(state, tree,
                    [&](orvik::RequestTable* table) { Resolve(state, tree, cache, table); });
  if (cache.reads() != 1) state.SkipWithError("the index was read again");
}

// Every line read and fed for every message, as a cache that holds nothing does.
void BM_ResolveLineByLine(benchmark::State& state) {
  IndexTree tree(static_cast<int>(state.range(0)));
  orvik::FileIndexCache holdsNothing(0);
  ForEachFreshTable(state, tree,
                    [&](orvik::RequestTable* table) { Resolve(state, tree, holdsNothing, table); });
}

std::string ReadWhole(const std::string& path) {
  std::string bytes;
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return bytes;
  struct stat st {};
  fstat(fd, &st);
  bytes.resize(static_cast<size_t>(st.st_size));
  size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = read(fd, bytes.data() + filled, bytes.size() - filled);
    if (got <= 0) break;
    filled += static_cast<size_t>(got);
  }
  close(fd);
  bytes.resize(filled);
  return bytes;
}

void BM_FloorReadAndScan(benchmark::State& state) {
  IndexTree tree(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const std::string bytes = ReadWhole(tree.hostIndex());
    size_t lines = 0;
    for (const char* at = bytes.data(); (at = static_cast<const char*>(std::memchr(
                                             at, '\n', bytes.data() + bytes.size() - at)));) {
      ++at;
      ++lines;
    }
    benchmark::DoNotOptimize(lines);
  }
}

void BM_FloorStatAndLookups(benchmark::State& state) {
  IndexTree tree(static_cast<int>(state.range(0)));
  const std::string bytes = ReadWhole(tree.hostIndex());
  std::unordered_map<std::string_view, size_t> lineOf;
  for (size_t at = 0; at < bytes.size();) {
    const size_t end = bytes.find('\n', at);
    const size_t bar = bytes.find('|', at);
    if (bar < end) lineOf[std::string_view(bytes).substr(at, bar - at)] = at;
    at = end + 1;
  }
  std::vector<std::string> words;
  for (const orvik::RequestEntry& entry : tree.Requests().entries) words.push_back(entry.keyword);
  for (auto _ : state) {
    struct stat st {};
    stat(tree.hostIndex().c_str(), &st);
    size_t found = 0;
    for (const std::string& word : words) found += lineOf.count(word);
    if (found != kWords) state.SkipWithError("a word was not found");
    benchmark::DoNotOptimize(st.st_mtim);
  }
}

BENCHMARK(BM_ResolveFirstCall)->Arg(20000)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorReadAndScan)->Arg(20000)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResolveLaterCall)->Arg(20000)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorStatAndLookups)->Arg(20000)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResolveLineByLine)->Arg(20000)->Arg(200000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return orvik::bench::RunWithRatios(
      argc, argv,
      {{"BM_ResolveFirstCall/20000", "BM_FloorReadAndScan/20000"},
       {"BM_ResolveFirstCall/200000", "BM_FloorReadAndScan/200000"},
       {"BM_ResolveLaterCall/20000", "BM_FloorStatAndLookups/20000"},
       {"BM_ResolveLaterCall/200000", "BM_FloorStatAndLookups/200000"},
       {"BM_ResolveLineByLine/20000", "BM_ResolveLaterCall/20000"},
       {"BM_ResolveLineByLine/200000", "BM_ResolveLaterCall/200000"}});
}
