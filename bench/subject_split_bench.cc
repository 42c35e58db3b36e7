// Splitting a long subject into keyword requests, at 256 KB, 512 KB and
// 1 MB of two-letter words, beside a floor that makes the same single pass
// (finds every word, upper-cases as many as are kept). Time in proportion to
// the length shows as a constant ratio and an O(N) fit; a quadratic split
// would show a ratio that doubles with each step.
#include <benchmark/benchmark.h>

#include <cctype>
#include <string>

#include "bench/ratio_reporter.h"
#include "gateway/requests/request_table.h"

namespace {

std::string Subject(size_t bytes) {
  std::string subject;
  subject.reserve(bytes);
  while (subject.size() + 3 <= bytes) subject += "ab ";
  return subject;
}

void BM_SplitKeywordList(benchmark::State& state) {
  const std::string subject = Subject(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    orvik::RequestTable table;
    orvik::SplitKeywordList(subject, &table);
    benchmark::DoNotOptimize(table.overflowNotKept);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SplitKeywordList)
    ->RangeMultiplier(2)
    ->Range(256 << 10, 1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_FloorWordScan(benchmark::State& state) {
  const std::string subject = Subject(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    size_t words = 0;
    std::string kept;
    for (size_t at = 0; at < subject.size();) {
      while (at < subject.size() && subject[at] == ' ') ++at;
      if (at == subject.size()) break;
      const size_t end = std::min(subject.find(' ', at), subject.size());
      if (++words <= 60) {
        for (size_t i = at; i < end; ++i) kept += static_cast<char>(std::toupper(subject[i]));
      }
      at = end;
    }
    benchmark::DoNotOptimize(words);
    benchmark::DoNotOptimize(kept);
  }
}
BENCHMARK(BM_FloorWordScan)
    ->RangeMultiplier(2)
    ->Range(256 << 10, 1 << 20)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return orvik::bench::RunWithRatios(argc, argv,
                                     {{"BM_SplitKeywordList/262144", "BM_FloorWordScan/262144"},
                                      {"BM_SplitKeywordList/524288", "BM_FloorWordScan/524288"},
                                      {"BM_SplitKeywordList/1048576", "BM_FloorWordScan/1048576"}});
}
