// A 400-node MODEL 3 map grid (20 x 20 nodes, 0.05 degrees apart) over the three example Gaussian
// area sources, on one and two threads: nodes are independent, so the grid should scale with the
// cores while giving the same values.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "velmora/gui/session/hazard_map_grid.hpp"

namespace velmora {
namespace {

// Argument: the thread count.
void BM_SessionMapGrid(benchmark::State& state) {
  const Project project = Project::load_json(VELMORA_AREA_EXAMPLE_PROJECT);
  const GuiHazardMapRequest request{.base_project = project,
                                    .gmpe_name = "AkkarCagnan2010",
                                    .min_latitude = 39.9,
                                    .max_latitude = 40.85,
                                    .min_longitude = 30.0,
                                    .max_longitude = 30.95,
                                    .grid_spacing_degrees = 0.05,
                                    .return_period_years = 475.0,
                                    .max_threads = static_cast<int>(state.range(0))};
  for (auto _ : state) benchmark::DoNotOptimize(hazard_map_grid(request));
  state.counters["threads"] = static_cast<double>(state.range(0));
  state.counters["nodes_per_second"] = benchmark::Counter(400.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SessionMapGrid)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace velmora
