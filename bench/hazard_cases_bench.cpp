// Whole hazard curves with a real model (Akkar & Cagnan 2010, PGA, 14 levels), on one thread and on
// two, shown per event and level so that they compare with the bare erfc loop of engine_bench: a
// fault at several cell spacings (its curve does not depend on the spacing, so neither should its
// time), a uniform area source with default and with fine rings, a grid of point sources (every
// event a distinct model input), and the Gaussian ring integration of a small and of a large source.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "velmora/core/hazard/engine.hpp"
#include "velmora/core/hazard/thread_limit.hpp"
#include "velmora/core/sources/area_source.hpp"
#include "velmora/core/sources/fault_source.hpp"
#include "velmora/core/sources/gaussian_area.hpp"
#include "velmora/core/sources/point_source.hpp"
#include "velmora/gmpe/catalogue.hpp"

namespace velmora {
namespace {

constexpr int LEVEL_COUNT = 14;

std::vector<double> levels() {
  std::vector<double> values(LEVEL_COUNT);
  for (int i = 0; i < LEVEL_COUNT; ++i) values[i] = std::pow(10.0, -3.0 + 3.3 * i / (LEVEL_COUNT - 1));
  return values;
}

const Site SITE("Bench", 40.0, 30.0, 760.0);
// M 5.0-7.5 by 0.1: 25 bins, all inside the model's magnitude range.
const TruncatedGutenbergRichter MFD({.a_value = 4.0, .b_value = 1.0, .min_magnitude = 5.0, .max_magnitude = 7.5});

long event_count(std::span<const SourcePtr> sources) {
  long count = 0;
  for (const SourcePtr& source : sources) {
    source->for_each_event_for_site(SITE.point(), [&](const EarthquakeEvent&) { ++count; });
  }
  return count;
}

// Runs the curve with the thread count of the benchmark's second argument and reports seconds per
// event and level (shown as e.g. "25n"). Every iteration runs in one task arena, as the curves of a
// map or a session do, so the time is the curve's and not the arena's start.
void run_curve(benchmark::State& state, const std::vector<SourcePtr>& sources) {
  const HazardEngine engine(get_builtin_gmpe("AkkarCagnan2010"));
  const std::vector<double> curve_levels = levels();
  const long events = event_count(sources);
  const auto threads = static_cast<int>(state.range(1));
  run_with_thread_limit(threads, [&] {
    for (auto _ : state) benchmark::DoNotOptimize(engine.calculate_pga_curve(SITE, sources, curve_levels));
  });
  state.counters["events"] = static_cast<double>(events);
  state.counters["time_per_event_level"] =
      benchmark::Counter(static_cast<double>(events * LEVEL_COUNT),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A 42 km vertical strike-slip fault 10 km east of the site; argument 0: the cell spacing in
// metres.
void BM_FaultCurve(benchmark::State& state) {
  const auto source = std::make_shared<FaultSource>(
      FaultSource::Fields{.common = {.name = "Bench fault", .source_id = "bench-fault", .mfd = MFD},
                          .trace = {GeoPoint(39.81, 30.12), GeoPoint(40.19, 30.12)},
                          .integration_spacing_km = static_cast<double>(state.range(0)) / 1000.0});
  run_curve(state, {source});
}
BENCHMARK(BM_FaultCurve)
    ->ArgsProduct({{2000, 500, 250}, {1, 2}})
    ->ArgNames({"spacing_m", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A uniform source of about 100 x 100 km around the site; argument 0: 0 for the default rings
// (10 km, 1 degree), 1 for fine ones (0.1 km, 0.25 degree).
void BM_UniformAreaCurve(benchmark::State& state) {
  const bool fine = state.range(0) == 1;
  const auto source = std::make_shared<AreaSource>(AreaSource::Fields{
      .common = {.name = "Bench area", .source_id = "bench-area", .mfd = MFD},
      .polygon = {GeoPoint(39.55, 29.41), GeoPoint(39.55, 30.59), GeoPoint(40.45, 30.59), GeoPoint(40.45, 29.41)},
      .annulus_width_km = fine ? 0.1 : 10.0,
      .annulus_angular_step_degrees = fine ? 0.25 : 1.0});
  run_curve(state, {source});
}
BENCHMARK(BM_UniformAreaCurve)
    ->ArgsProduct({{0, 1}, {1, 2}})
    ->ArgNames({"fine", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Point sources on a grid 20 wide, 0.05 degrees apart, south-west of the site and reaching past it,
// each at its own location; argument 0: their number.
void BM_PointSourceGridCurve(benchmark::State& state) {
  std::vector<SourcePtr> sources;
  for (int i = 0; i < state.range(0); ++i) {
    const std::string id = "bench-point-" + std::to_string(i);
    sources.push_back(std::make_shared<PointSource>(
        PointSource::Fields{.common = {.name = id, .source_id = id, .mfd = MFD},
                            .location = GeoPoint(39.5 + 0.05 * (i % 20), 29.5 + 0.05 * (i / 20), 10.0)}));
  }
  run_curve(state, sources);
}
BENCHMARK(BM_PointSourceGridCurve)
    ->ArgsProduct({{400}, {1, 2}})
    ->ArgNames({"sources", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The Gaussian rings of one source seen from a site inside it, with its own expansion; argument 0:
// 0 for a source of about 800 km^2, 1 for one of about 160 x 120 km; argument 1: the thread count.
void BM_GaussianRings(benchmark::State& state) {
  const bool large = state.range(0) == 1;
  const double half_lat = large ? 0.54 : 0.127;
  const double half_lon = large ? 0.94 : 0.148;
  const std::vector<GeoPoint> polygon{
      GeoPoint(40.0 - half_lat, 30.0 - half_lon), GeoPoint(40.0 - half_lat, 30.0 + half_lon),
      GeoPoint(40.0 + half_lat, 30.0 + half_lon * 0.8), GeoPoint(40.0 + half_lat, 30.0 - half_lon * 1.1)};
  const std::vector<GeoPoint> expanded = expand_polygon_by_equivalent_radius(polygon, 0.25);
  const GeoPoint site(40.05, 30.03);
  const auto threads = static_cast<int>(state.range(1));
  run_with_thread_limit(threads, [&] {
    for (auto _ : state) {
      benchmark::DoNotOptimize(polygon_gaussian_annulus_records(site, polygon, expanded, 10.0, 1.0).data());
    }
  });
}
BENCHMARK(BM_GaussianRings)
    ->ArgsProduct({{0, 1}, {1, 2}})
    ->ArgNames({"large", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace velmora
