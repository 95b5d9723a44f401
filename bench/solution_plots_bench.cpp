// The time from a finished map grid to the drawn map: the default MODEL 3/4 window (9 × 11 nodes)
// on a 900 × 560 canvas, against the colour raster alone (one field evaluation per pixel), so the
// share of the raster in the whole drawing shows as a ratio.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGraphicsView>
#include <cmath>

#include "velmora/gui/solution/map_rules.hpp"
#include "velmora/gui/solution/solution_plots.hpp"

namespace velmora::gui {
namespace {

QApplication& application() {
  static int argc = 1;
  static char name[] = "velmora-bench";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

// A smooth field over the default window, 39.8–41.4° N and 29.8–31.8° E every 0.2°.
GuiHazardMap default_window_map() {
  GuiHazardMap map{{}, {}, {}, 1.0 / 475.0, 475.0, {}, {}};
  for (int i = 0; i <= 8; ++i) map.latitudes.push_back(39.8 + 0.2 * i);
  for (int j = 0; j <= 10; ++j) map.longitudes.push_back(29.8 + 0.2 * j);
  for (const double latitude : map.latitudes) {
    auto& row = map.values_g.emplace_back();
    for (const double longitude : map.longitudes) {
      row.push_back(0.2 + 0.15 * std::sin(3.0 * latitude) * std::cos(2.0 * longitude));
    }
  }
  return map;
}

void BM_DrawHazardMap(benchmark::State& state) {
  application();
  QGraphicsView hazard;
  QGraphicsView return_period;
  hazard.resize(900, 560);
  return_period.resize(560, 250);
  const GuiHazardMap map = default_window_map();
  for (auto _ : state) {
    benchmark::DoNotOptimize(show_hazard_map({hazard, return_period}, map, "MODEL 4 — Return-Period Hazard Map"));
  }
}
BENCHMARK(BM_DrawHazardMap)->Unit(benchmark::kMillisecond);

void BM_MapRasterOnly(benchmark::State& state) {
  const GuiHazardMap map = default_window_map();
  const MapField field(map);
  const std::vector<double> edges = band_edges(*present_value_range(map));
  const PlotBox box = map_plot_box(geographic_plot_ratio(map.longitudes, map.latitudes), 900, 560);
  const int width = static_cast<int>(std::nearbyint(box.right - box.left));
  const int height = static_cast<int>(std::nearbyint(box.bottom - box.top));
  for (auto _ : state) benchmark::DoNotOptimize(raster_bands(field, edges, width, height));
}
BENCHMARK(BM_MapRasterOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora::gui
