// MODEL 3 as the Solution Manager runs it: the default map window (39.8–41.4° N, 29.8–31.8° E every
// 0.2°, 9 × 11 nodes) over the example area sources at 10 % in 50 years, on one and two threads,
// and the step from that finished grid to the drawn map on a 900 × 560 canvas, so that the share of
// the event-loop thread in a whole run shows as a ratio.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGraphicsView>

#include "velmora/gui/session/hazard_map_grid.hpp"
#include "velmora/gui/solution/solution_plots.hpp"

namespace velmora::gui {
namespace {

GuiHazardMap default_model3_map(int threads) {
  static const Project project = Project::load_json(VELMORA_AREA_EXAMPLE_PROJECT);
  return hazard_map_grid({.base_project = project,
                          .gmpe_name = "AkkarCagnan2010",
                          .min_latitude = 39.8,
                          .max_latitude = 41.4,
                          .min_longitude = 29.8,
                          .max_longitude = 31.8,
                          .grid_spacing_degrees = 0.2,
                          .exposure_years = 50.0,
                          .exceedance_probability = 0.1,
                          .max_threads = threads});
}

// Argument: the thread count.
void BM_Model3DefaultGrid(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(default_model3_map(static_cast<int>(state.range(0))));
  state.counters["threads"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_Model3DefaultGrid)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_Model3FinishedGridToDrawnMap(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "velmora-bench";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication application(argc, argv);
  const GuiHazardMap map = default_model3_map(2);
  QGraphicsView hazard;
  QGraphicsView return_period;
  hazard.resize(900, 560);
  for (auto _ : state) {
    benchmark::DoNotOptimize(show_hazard_map({hazard, return_period}, map, "MODEL 3 — Probability-Based Hazard Map"));
  }
}
BENCHMARK(BM_Model3FinishedGridToDrawnMap)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora::gui
