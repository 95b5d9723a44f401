// A 10,000-site hazard-map job (a 100 x 100 grid over the example area sources, PGA at 475 years)
// through the job runner, on 1 and 2 threads: sites per second, and the peak resident memory, which
// must stay flat in the number of sites apart from the results themselves.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "velmora/core/json_reader.hpp"
#include "velmora/jobs/job_runner.hpp"

namespace velmora {
namespace {

const std::string JOB = R"({
  "schema_version": "velmora.job.v1",
  "project_file": "area_source_project.json",
  "gmpe": {"name": "AkkarCagnan2010"},
  "intensity_measures": [{"imt": "PGA", "levels": [0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0, 2.0]}],
  "maps": [{"name": "grid", "return_periods_years": [475],
            "grid": {"longitude_min": 30.0, "longitude_max": 30.99, "latitude_min": 40.3, "latitude_max": 41.29,
                     "spacing_deg": 0.01, "vs30_m_s": 760.0}}]
})";

double peak_resident_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Argument: the thread count.
void BM_GridMapJob(benchmark::State& state) {
  const Job job = read_job(parse_json_strict(JOB), VELMORA_EXAMPLES);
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

}  // namespace
}  // namespace velmora
