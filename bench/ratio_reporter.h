// Ratios of our times to their floors' times, printed after the figures:
//  - RatioReporter, for Google Benchmark programs: the console report, then
//    the ratios of chosen pairs of benchmarks, each figure the median real
//    time of the repetitions (run with --benchmark_repetitions=N) with its
//    range, or the one figure of a run without repetitions;
//  - PrintPairedRatios, for programs that time their own paired runs: each
//    side's median and range, and the median and range of the pairs' ratios.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace orvik::bench {

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

inline double Least(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

inline double Most(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// A time in the unit that gives it one to three digits before the point.
inline std::string FormatSeconds(double seconds) {
  static const char* const kUnits[] = {"s", "ms", "us", "ns"};
  int unit = 0;
  while (unit < 3 && seconds < 1) {
    seconds *= 1000;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.3g %s", seconds, kUnits[unit]);
  return text;
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Each pair: (ours, floor), by benchmark name.
  explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs)
      : pairs_(std::move(pairs)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const double seconds =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      if (run.run_type == Run::RT_Iteration) {
        repetitions_[run.run_name.str()].push_back(seconds);
      } else if (run.aggregate_name == "median") {
        // With --benchmark_report_aggregates_only the repetitions never come.
        medians_[run.run_name.str()] = seconds;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [ours, floor] : pairs_) {
      const std::vector<double> oursTimes = Times(ours), floorTimes = Times(floor);
      if (oursTimes.empty() || floorTimes.empty() || Median(floorTimes) <= 0) continue;
      std::printf("%-32s / %-32s = %.2f", ours.c_str(), floor.c_str(),
                  Median(oursTimes) / Median(floorTimes));
      if (oursTimes.size() > 1 || floorTimes.size() > 1) {
        std::printf("  (ours %s to %s, floor %s to %s)", FormatSeconds(Least(oursTimes)).c_str(),
                    FormatSeconds(Most(oursTimes)).c_str(),
                    FormatSeconds(Least(floorTimes)).c_str(),
                    FormatSeconds(Most(floorTimes)).c_str());
      }
      std::printf("\n");
    }
  }

 private:
  std::vector<double> Times(const std::string& name) {
    if (repetitions_.count(name)) return repetitions_[name];
    if (medians_.count(name)) return {medians_[name]};
    return {};
  }

  std::vector<std::pair<std::string, std::string>> pairs_;
  std::map<std::string, std::vector<double>> repetitions_;
  std::map<std::string, double> medians_;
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

// Paired runs of one case: entry i of each list is from pair i.
struct PairedSamples {
  std::vector<double> ours, floor;        // wall seconds
  std::vector<double> oursCpu, floorCpu;  // user and system seconds
};

inline void PrintPairedHeader() {
  std::printf("%-18s %5s  %-24s %-24s %-20s %s\n", "case", "pairs", "ours ms (range)",
              "floor ms (range)", "ratio (range)", "cpu ms ours / floor");
}

// One line: each side's median wall time with its range, the median of the
// pairs' ratios with their range, and each side's median processor time.
inline void PrintPairedRatios(const std::string& name, const PairedSamples& samples) {
  std::vector<double> ratios;
  for (size_t i = 0; i < samples.ours.size() && i < samples.floor.size(); ++i) {
    if (samples.floor[i] > 0) ratios.push_back(samples.ours[i] / samples.floor[i]);
  }
  auto timeRange = [](const std::vector<double>& seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f (%.1f-%.1f)", Median(seconds) * 1e3,
                  Least(seconds) * 1e3, Most(seconds) * 1e3);
    return std::string(text);
  };
  char ratio[64];
  std::snprintf(ratio, sizeof ratio, "%.2f (%.2f-%.2f)", Median(ratios), Least(ratios),
                Most(ratios));
  std::printf("%-18s %5zu  %-24s %-24s %-20s %.1f / %.1f\n", name.c_str(), ratios.size(),
              timeRange(samples.ours).c_str(), timeRange(samples.floor).c_str(), ratio,
              Median(samples.oursCpu) * 1e3, Median(samples.floorCpu) * 1e3);
  std::fflush(stdout);
}

}  // namespace orvik::bench
