// The subscriber editor's file work on a list of 5,000 subscribers: load
// (each line normalised), sort, and save (the file reread under its lock,
// the changes applied, written whole and renamed into place), beside
// `sort -f` of the same file into another file, run as a program in the
// same run.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "admin/subscriber_table.h"
#include "bench/ratio_reporter.h"
#include "platform/dos_files.h"
#include "platform/file_system.h"

extern char** environ;

namespace {

constexpr int kSubscribers = 5000;

struct ListTree {
  ListTree() {
    char pattern[] = "/tmp/orvik-subbench-XXXXXX";
    root = mkdtemp(pattern);
    for (const char* dir : {"/GATES", "/GATES/LIBRARY", "/GATES/LIBRARY/PUBLIC"}) {
      mkdir((root + dir).c_str(), 0755);
    }
    subscribers = root + "/GATES/LIBRARY/PUBLIC/SALES.SUB";
    std::ofstream out(subscribers, std::ios::binary);
    // Unsorted, mixed case, over a few hosts, as lists grow by SUBSCRIBE.
    for (int i = 0; i < kSubscribers; ++i) {
      int n = (i * 7919) % kSubscribers;
      out << (n % 2 ? "User" : "user") << n << " @ " << (n % 3 ? "BRANCH" : "hq") << n % 11
          << "\r\n";
    }
    fs = orvik::NewRealFileSystem();
    orvik::DriveMap drives;
    (void)orvik::DriveMap::Parse("F=" + root, &drives);
    dos = std::make_unique<orvik::Dos>(*fs, drives);
  }
  ~ListTree() {
    std::string command = "rm -rf '" + root + "'";
    (void)std::system(command.c_str());
  }
  std::string root, subscribers;
  std::unique_ptr<orvik::FileSystem> fs;
  std::unique_ptr<orvik::Dos> dos;
};

ListTree& Tree() {
  static ListTree tree;
  return tree;
}

void BM_LoadSortSaveSubscribers(benchmark::State& state) {
  ListTree& tree = Tree();
  for (auto _ : state) {
    orvik::SubscriberTable table;
    if (!orvik::LoadSubscribers(*tree.dos, "F:\\GATES\\LIBRARY\\", "SALES", "HQ", &table).ok() ||
        !orvik::SaveSubscribers(*tree.dos, "F:\\GATES\\LIBRARY\\", "SALES", "HQ", &table).ok()) {
      state.SkipWithError("load or save failed");
      break;
    }
    benchmark::DoNotOptimize(table.entries.data());
  }
}
BENCHMARK(BM_LoadSortSaveSubscribers)->Unit(benchmark::kMillisecond);

void BM_SortF(benchmark::State& state) {
  ListTree& tree = Tree();
  const std::string out = tree.root + "/SORTED";
  for (auto _ : state) {
    const char* argv[] = {"sort", "-f", "-o", out.c_str(), tree.subscribers.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "sort", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
      state.SkipWithError("sort cannot be run");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
  }
}
BENCHMARK(BM_SortF)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return orvik::bench::RunWithRatios(argc, argv, {{"BM_LoadSortSaveSubscribers", "BM_SortF"}});
}
