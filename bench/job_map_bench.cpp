// A 10,000-site hazard-map job (a 100 x 100 grid over the example area sources, PGA at 475 years)
// through the job runner, on 1 and 2 threads: sites per second, and the peak resident memory, which
// must stay flat in the number of sites apart from the results themselves. And a 100-site part of
// it at 1 and 4 return periods: each site's curve is computed once per measure, so 4 periods should
// take about the time of 1.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>
#include <utility>
#include <vector>

#include "velmora/jobs/job_runner.hpp"

namespace velmora {
namespace {

// The job of bench/data (also run under mpirun by bench/job_map_ranks.sh).
const std::string JOB_FILE = VELMORA_BENCH_DATA "/grid_map_10000_sites.json";

double peak_resident_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Argument: the thread count.
void BM_GridMapJob(benchmark::State& state) {
  const Job job = load_job_file(JOB_FILE);
  const std::size_t sites = job.maps.front().sites.size();
  for (auto _ : state) {
    benchmark::DoNotOptimize(compute_job(job, {.max_threads = static_cast<int>(state.range(0))}));
  }
  state.counters["sites"] = static_cast<double>(sites);
  state.counters["sites_per_second"] =
      benchmark::Counter(static_cast<double>(sites), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["peak_rss_mb"] = peak_resident_mb();
}
BENCHMARK(BM_GridMapJob)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Argument: the number of return periods of a 10 x 10 grid at 0.1 degrees (every tenth site of
// every tenth row of the job's grid), on one thread.
void BM_SmallMapReturnPeriods(benchmark::State& state) {
  Job job = load_job_file(JOB_FILE);
  JobMap& map = job.maps.front();
  std::vector<Site> sites;
  for (std::size_t row = 0; row < 100; row += 10) {
    for (std::size_t column = 0; column < 100; column += 10) sites.push_back(map.sites.at(row * 100 + column));
  }
  map.sites = std::move(sites);
  map.grid.reset();  // the sites are no longer the grid's
  const std::vector<double> periods{475, 975, 2475, 4975};
  map.return_periods_years.assign(periods.begin(), periods.begin() + state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(compute_job(job, {.max_threads = 1}));
  state.counters["sites"] = static_cast<double>(map.sites.size());
}
BENCHMARK(BM_SmallMapReturnPeriods)->Arg(1)->Arg(4)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace velmora
