// The console report of a benchmark run followed by the ratios of chosen
// pairs: ours against its floor, each figure the mean real time when the
// run has repetitions.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace orvik::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Each pair: (ours, floor), by benchmark name.
  explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs)
      : pairs_(std::move(pairs)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean") continue;
      seconds_[run.run_name.str()] =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [ours, floor] : pairs_) {
      if (!seconds_.count(ours) || !seconds_.count(floor) || seconds_[floor] <= 0) continue;
      std::printf("%-32s / %-32s = %.2f\n", ours.c_str(), floor.c_str(),
                  seconds_[ours] / seconds_[floor]);
    }
  }

 private:
  std::vector<std::pair<std::string, std::string>> pairs_;
  std::map<std::string, double> seconds_;
};

// Runs the benchmarks of the program with a RatioReporter over `pairs`.
inline int RunWithRatios(int argc, char** argv,
                         std::vector<std::pair<std::string, std::string>> pairs) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(std::move(pairs));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace orvik::bench
