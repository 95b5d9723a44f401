// A 100-site hazard map over a grid of point sources, on one thread and on all threads: sites are
// independent, so the map should scale with the cores.

#include <benchmark/benchmark.h>
#include <tbb/global_control.h>
#include <tbb/info.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench_models.hpp"
#include "velmora/core/hazard/engine.hpp"
#include "velmora/core/sources/point_source.hpp"

namespace velmora {
namespace {

using bench::log_spaced_levels;

constexpr int GRID = 10;  // GRID x GRID sites
constexpr int SOURCE_GRID = 7;
std::vector<Site> site_grid() {
  std::vector<Site> sites;
  for (int i = 0; i < GRID; ++i) {
    for (int j = 0; j < GRID; ++j) {
      sites.emplace_back("S" + std::to_string(i) + "-" + std::to_string(j), 40.0 + 0.05 * i, 29.0 + 0.05 * j, 760.0);
    }
  }
  return sites;
}

// Point sources on a 0.1-degree grid around the sites, M 4.5-7.5 in 0.1 bins: 30 events each.
std::vector<SourcePtr> point_sources() {
  std::vector<SourcePtr> sources;
  for (int i = 0; i < SOURCE_GRID; ++i) {
    for (int j = 0; j < SOURCE_GRID; ++j) {
      const std::string id = "P" + std::to_string(i) + "-" + std::to_string(j);
      sources.push_back(std::make_shared<PointSource>(PointSource::Fields{
          .common = {.name = id,
                     .source_id = id,
                     .mfd = TruncatedGutenbergRichter(
                         {.a_value = 3.0, .b_value = 1.0, .min_magnitude = 4.5, .max_magnitude = 7.5})},
          .location = GeoPoint(39.9 + 0.1 * i, 28.9 + 0.1 * j, 10.0)}));
    }
  }
  return sources;
}

using bench::CheapGmpe;

// Argument: the thread count, 0 for all the machine offers.
void BM_HazardMap(benchmark::State& state) {
  const auto threads = state.range(0) > 0 ? static_cast<std::size_t>(state.range(0))
                                          : static_cast<std::size_t>(tbb::info::default_concurrency());
  const tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
  const std::vector<Site> sites = site_grid();
  const std::vector<SourcePtr> sources = point_sources();
  const HazardEngine engine(std::make_shared<CheapGmpe>());
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine.compute_hazard_map(
        {.sites = sites, .sources = sources, .intensity_levels = log_spaced_levels(), .annual_exceedance_rate = 2e-3}));
  }
  state.counters["threads"] = static_cast<double>(threads);
  state.counters["sites_per_second"] =
      benchmark::Counter(static_cast<double>(sites.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_HazardMap)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace velmora
