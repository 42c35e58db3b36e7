// DOS path resolution and directory search on a directory of 10,000
// entries, each measured beside the plain host calls they stand on: stat()
// of the same host path; for a path spelled otherwise on disk, a listing of
// every directory on the way (the case-blind lookup must read them); and
// readdir + sort (and readdir + fstatat + sort) of the same directory. And the
// lookups of a run on a tree spelt in mixed case, beside a floor that reads
// each directory on the way once and stats the file for every lookup. The
// ratios are printed at the end; with --benchmark_repetitions=N they are
// of the medians, with the ranges.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "platform/dos_files.h"
#include "platform/file_system.h"

namespace {

constexpr int kEntries = 10000;

struct Tree {
  std::string root;
  std::string big;  // host path of the big directory
  std::vector<std::string> names;
  std::unique_ptr<orvik::FileSystem> fs;
  std::unique_ptr<orvik::Dos> dos;

  Tree() {
    char pattern[] = "/tmp/orvik-bench-XXXXXX";
    root = ::mkdtemp(pattern);
    big = root + "/MHS/MAIL/GATES/LIBRARY/OUT";
    std::filesystem::create_directories(big);
    std::filesystem::create_directories(root + "/Mixed/Case");
    for (int i = 0; i < kEntries; ++i) {
      char name[16];
      std::snprintf(name, sizeof(name), "F%07d.TXT", i);
      names.push_back(name);
      std::ofstream(big + "/" + name) << "x";
    }
    std::ofstream(root + "/Mixed/Case/File.Txt") << "x";
    // The same number of entries, spelled in lower case.
    std::filesystem::create_directories(root + "/Many");
    for (int i = 0; i < kEntries; ++i) {
      char name[16];
      std::snprintf(name, sizeof(name), "f%07d.txt", i);
      std::ofstream(root + "/Many/" + name) << "x";
    }
    fs = orvik::NewRealFileSystem();
    orvik::DriveMap drives;
    drives.Set('F', root);
    dos = std::make_unique<orvik::Dos>(*fs, drives);
  }
  ~Tree() { std::filesystem::remove_all(root); }
};

Tree& TheTree() {
  static Tree tree;
  return tree;
}

void BM_HostStat(benchmark::State& state) {
  Tree& tree = TheTree();
  std::vector<std::string> paths;
  for (int i = 0; i < 1000; ++i) paths.push_back(tree.big + "/" + tree.names[i * 7]);
  size_t i = 0;
  for (auto _ : state) {
    struct stat st;
    benchmark::DoNotOptimize(::stat(paths[i++ % paths.size()].c_str(), &st));
  }
}
BENCHMARK(BM_HostStat);

void BM_DosResolve(benchmark::State& state) {
  Tree& tree = TheTree();
  std::vector<std::string> paths;
  for (int i = 0; i < 1000; ++i) {
    paths.push_back("F:\\MHS\\MAIL\\GATES\\LIBRARY\\OUT\\" + tree.names[i * 7]);
  }
  size_t i = 0;
  std::string host;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tree.dos->Resolve(paths[i++ % paths.size()], &host).ok());
  }
}
BENCHMARK(BM_DosResolve);

// The spelling on disk differs: the directory is listed (here a small one).
void BM_DosResolveMixedCase(benchmark::State& state) {
  Tree& tree = TheTree();
  std::string host;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tree.dos->Resolve("F:\\MIXED\\CASE\\FILE.TXT", &host).ok());
  }
}
BENCHMARK(BM_DosResolveMixedCase);

// The same lookup in the directory of 10,000 entries spelled in lower case.
void BM_DosResolveMixedCaseBig(benchmark::State& state) {
  Tree& tree = TheTree();
  std::string host;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tree.dos->Resolve("F:\\MANY\\F0005000.TXT", &host).ok());
  }
}
BENCHMARK(BM_DosResolveMixedCaseBig)->Unit(benchmark::kMicrosecond);

// The floor of a lookup whose spelling differs on disk: every directory on
// the way is read whole (of several spellings the byte-smallest wins), then
// the file found is stat'ed.
bool ListLookup(const std::string& root, const std::vector<const char*>& names) {
  std::string path = root;
  for (const char* name : names) {
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return false;
    std::string best;
    while (struct dirent* entry = ::readdir(dir)) {
      if (::strcasecmp(entry->d_name, name) == 0 && (best.empty() || best > entry->d_name)) {
        best = entry->d_name;
      }
    }
    ::closedir(dir);
    if (best.empty()) return false;
    path += '/';
    path += best;
  }
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

void BM_HostListLookup(benchmark::State& state) {
  Tree& tree = TheTree();
  for (auto _ : state) {
    benchmark::DoNotOptimize(ListLookup(tree.root, {"MIXED", "CASE", "FILE.TXT"}));
  }
}
BENCHMARK(BM_HostListLookup);

void BM_HostListLookupBig(benchmark::State& state) {
  Tree& tree = TheTree();
  for (auto _ : state) benchmark::DoNotOptimize(ListLookup(tree.root, {"MANY", "F0005000.TXT"}));
}
BENCHMARK(BM_HostListLookupBig)->Unit(benchmark::kMicrosecond);

// A gateway's directories as an administrator may have made them, in mixed
// case: every name on the way to the run's index is spelt otherwise than
// the DOS path, and each directory holds a few other entries.
constexpr int kRunLookups = 100;
constexpr const char* kRunPath = "G:\\MHS\\MAIL\\GATES\\LIBRARY\\PUBLIC\\LIBRARY.DAT";
const std::vector<std::string> kRunNames = {"Mhs",     "Mail",   "Gates",
                                            "Library", "Public", "Library.dat"};

struct RunTree {
  std::string root;
  std::unique_ptr<orvik::FileSystem> fs;
  orvik::DriveMap drives;

  RunTree() {
    char pattern[] = "/tmp/orvik-bench-XXXXXX";
    root = ::mkdtemp(pattern);
    std::string dir = root;
    for (size_t i = 0; i < kRunNames.size(); ++i) {
      for (int other = 0; other < 12; ++other) {
        std::ofstream(dir + "/Other" + std::to_string(other) + ".txt") << "x";
      }
      dir += "/" + kRunNames[i];
      if (i + 1 < kRunNames.size()) std::filesystem::create_directory(dir);
    }
    std::ofstream(dir) << "; index\r\n";
    fs = orvik::NewRealFileSystem();
    drives.Set('G', root);
  }
  ~RunTree() { std::filesystem::remove_all(root); }
};

RunTree& TheRunTree() {
  static RunTree tree;
  return tree;
}

// One run: a Dos of its own (keeping directories, or not, as `keep` says)
// resolving the index again and again.
void RunLookups(benchmark::State& state, bool keep) {
  RunTree& tree = TheRunTree();
  std::string host;
  orvik::HostFileInfo info;
  for (auto _ : state) {
    orvik::Dos dos(*tree.fs, tree.drives);
    if (keep) dos.KeepDirectoryListings();
    for (int i = 0; i < kRunLookups; ++i) {
      if (!dos.Resolve(kRunPath, &host, &info).ok()) state.SkipWithError("not found");
    }
  }
}

void BM_DosRunLookupsKept(benchmark::State& state) { RunLookups(state, true); }
BENCHMARK(BM_DosRunLookupsKept)->Unit(benchmark::kMicrosecond);

void BM_DosRunLookupsNotKept(benchmark::State& state) { RunLookups(state, false); }
BENCHMARK(BM_DosRunLookupsNotKept)->Unit(benchmark::kMicrosecond);

// The floor: each directory on the way read once (all of it, as the
// smallest matching spelling wins), then a stat per lookup, as a lookup
// must tell the file's status as it is now.
void BM_HostRunLookups(benchmark::State& state) {
  RunTree& tree = TheRunTree();
  for (auto _ : state) {
    std::string path = tree.root;
    for (const std::string& name : kRunNames) {
      DIR* dir = ::opendir(path.c_str());
      std::string found;
      while (struct dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, name.c_str()) == 0 &&
            (found.empty() || found > entry->d_name)) {
          found = entry->d_name;
        }
      }
      ::closedir(dir);
      path += "/" + found;
    }
    for (int i = 0; i < kRunLookups; ++i) {
      struct stat st;
      if (::stat(path.c_str(), &st) != 0) state.SkipWithError("not found");
    }
  }
}
BENCHMARK(BM_HostRunLookups)->Unit(benchmark::kMicrosecond);

std::vector<std::string> ReadAndSort(const std::string& dirPath, bool statEach) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(dirPath.c_str());
  int dirFd = ::dirfd(dir);
  while (struct dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    if (statEach) {
      struct stat st;
      benchmark::DoNotOptimize(::fstatat(dirFd, entry->d_name, &st, 0));
    }
    names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

void BM_HostReaddirSort(benchmark::State& state) {
  Tree& tree = TheTree();
  for (auto _ : state) benchmark::DoNotOptimize(ReadAndSort(tree.big, false).size());
}
BENCHMARK(BM_HostReaddirSort)->Unit(benchmark::kMillisecond);

void BM_HostReaddirStatSort(benchmark::State& state) {
  Tree& tree = TheTree();
  for (auto _ : state) benchmark::DoNotOptimize(ReadAndSort(tree.big, true).size());
}
BENCHMARK(BM_HostReaddirStatSort)->Unit(benchmark::kMillisecond);

void BM_DosSearchAll(benchmark::State& state) {
  Tree& tree = TheTree();
  std::vector<orvik::DosDirEntry> entries;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        tree.dos->Search("F:\\MHS\\MAIL\\GATES\\LIBRARY\\OUT\\*.*", 0, &entries).ok());
  }
  if (entries.size() != kEntries) state.SkipWithError("wrong number of entries");
}
BENCHMARK(BM_DosSearchAll)->Unit(benchmark::kMillisecond);

// A pattern that few names match: only those are stat'ed.
void BM_DosSearchFew(benchmark::State& state) {
  Tree& tree = TheTree();
  std::vector<orvik::DosDirEntry> entries;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        tree.dos->Search("F:\\MHS\\MAIL\\GATES\\LIBRARY\\OUT\\F00001??.TXT", 0, &entries).ok());
  }
  if (entries.size() != 100) state.SkipWithError("wrong number of entries");
}
BENCHMARK(BM_DosSearchFew)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return orvik::bench::RunWithRatios(argc, argv,
                                     {{"BM_DosResolve", "BM_HostStat"},
                                      {"BM_DosResolveMixedCase", "BM_HostListLookup"},
                                      {"BM_DosResolveMixedCaseBig", "BM_HostListLookupBig"},
                                      {"BM_DosSearchAll", "BM_HostReaddirSort"},
                                      {"BM_DosSearchAll", "BM_HostReaddirStatSort"},
                                      {"BM_DosSearchFew", "BM_HostReaddirSort"},
                                      {"BM_DosRunLookupsKept", "BM_HostRunLookups"},
                                      {"BM_DosRunLookupsNotKept", "BM_HostRunLookups"}});
}
