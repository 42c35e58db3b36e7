// Whole programs timed in pairs: ours and its floor, each on a fresh copy of
// the same prepared tree, one right after the other, the order alternating
// from pair to pair so that neither always runs on a disk the other has just
// left busy. Only the programs' runs are timed (from before the first start
// to after the last exit); the copies, their sync and the checks are not.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/gateway_tree.h"
#include "bench/ratio_reporter.h"
#include "platform/process_spawn.h"

namespace orvik::bench {

// One side of a pair.
struct Side {
  // The programs to run one after the other on the copy rooted at `root`.
  std::function<std::vector<SpawnRequest>(const fs::path& root)> programs;
  // Empty when the run left the copy as it should, else what is wrong.
  std::function<std::string(const fs::path& root)> check;
};

struct TimedRun {
  double seconds = 0;
  double cpuSeconds = 0;  // the programs' user and system time
};

inline std::string ReadSmallFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Empty when every program ran and exited 0, else what went wrong (with
// what the failing program wrote on standard error).
inline std::string RunTimed(std::vector<SpawnRequest> programs, const fs::path& errorFile,
                            TimedRun* run) {
  *run = TimedRun();
  for (SpawnRequest& program : programs) program.errorFile = errorFile.string();
  const auto start = std::chrono::steady_clock::now();
  for (const SpawnRequest& program : programs) {
    SpawnResult result;
    const Status started = SpawnAndWait(program, &result);
    if (!started.ok()) return program.program + ": " + started.message();
    run->cpuSeconds += result.cpuSeconds;
    if (result.exitStatus != 0) {
      return program.program + " exited " + std::to_string(result.exitStatus) + ": " +
             ReadSmallFile(errorFile);
    }
  }
  run->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return std::string();
}

// Runs one pair that is not counted (it brings the programs and the tree
// into the page cache), then `pairs` pairs into *samples. Empty on success,
// else what went wrong.
inline std::string RunPairs(GatewayTree& tree, const Side& ours, const Side& floor, int pairs,
                            PairedSamples* samples) {
  const fs::path errorFile = tree.base() / "stderr.txt";
  for (int pair = -1; pair < pairs; ++pair) {
    const bool oursFirst = pair % 2 == 0;
    TimedRun runs[2];  // ours, floor
    for (int turn = 0; turn < 2; ++turn) {
      const bool isOurs = (turn == 0) == oursFirst;
      const Side& side = isOurs ? ours : floor;
      const fs::path& root = tree.FreshCopy();
      std::string failure = RunTimed(side.programs(root), errorFile, &runs[isOurs ? 0 : 1]);
      if (failure.empty()) failure = side.check(root);
      tree.RemoveCopy();
      if (!failure.empty()) return (isOurs ? "ours: " : "floor: ") + failure;
    }
    if (pair < 0) continue;
    samples->ours.push_back(runs[0].seconds);
    samples->floor.push_back(runs[1].seconds);
    samples->oursCpu.push_back(runs[0].cpuSeconds);
    samples->floorCpu.push_back(runs[1].cpuSeconds);
  }
  return std::string();
}

}  // namespace orvik::bench
