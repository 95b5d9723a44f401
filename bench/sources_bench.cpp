// Cost of event generation per event: the magnitude bins, depths and nodal planes of a point
// source that is not simple, so that every event carries a Wells-Coppersmith rupture, alone and
// with its finite-rupture distances to a site; the engine building such ruptures itself for the
// point events of a simple source; the cells of a fault; and the polar sectors of an area source.
// Each run also reports heap allocations per event, which must stay at zero for point sources and
// faults (an area source allocates per site, not per event).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "gmpe/test_models.hpp"
#include "velmora/core/geometry/rupture_surface.hpp"
#include "velmora/core/hazard/engine.hpp"
#include "velmora/core/sources/area_source.hpp"
#include "velmora/core/sources/fault_source.hpp"
#include "velmora/core/sources/point_source.hpp"

namespace {
std::atomic<long> allocation_count{0};
}  // namespace

// Every allocation of this program is counted. g++ sees operator new paired with free() once both
// are inlined and warns, although the replacements match each other.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  allocation_count.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#pragma GCC diagnostic pop

namespace velmora {
namespace {

// 30 magnitude bins, 4.0-7.0 by 0.1.
const TruncatedGutenbergRichter BENCH_MFD({.a_value = 4.0, .b_value = 1.0, .min_magnitude = 4.0, .max_magnitude = 7.0});

// 30 magnitude bins x 3 depths x 4 nodal planes: 360 events.
PointSource::Fields bench_fields() {
  return {
      .common = {.name = "Bench point", .source_id = "bench-point", .mfd = BENCH_MFD},
      .location = GeoPoint(40.0, 30.0, 10.0),
      .hypocentral_depth_distribution = {{5.0, 0.3}, {10.0, 0.4}, {15.0, 0.3}},
      .nodal_plane_distribution = {
          {0.0, 90.0, 0.0, 0.25}, {45.0, 60.0, 90.0, 0.25}, {120.0, 45.0, -90.0, 0.25}, {300.0, 30.0, 180.0, 0.25}}};
}

const GeoPoint SITE_POINT(40.3, 30.2);

// Seconds per event (shown as e.g. "250n") and heap allocations per event.
void report_per_event(benchmark::State& state, long events, long allocations) {
  state.counters["time_per_event"] =
      benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocations_per_event"] = static_cast<double>(allocations) / static_cast<double>(events);
}

// Runs every event that `for_each_event(sink)` yields through `on_event`.
template <typename ForEachEvent, typename OnEvent>
void run_events(benchmark::State& state, ForEachEvent for_each_event, OnEvent on_event) {
  long events = 0;
  const long allocations_before = allocation_count.load();
  for (auto _ : state) {
    for_each_event([&](const EarthquakeEvent& event) {
      on_event(event);
      ++events;
    });
  }
  report_per_event(state, events, allocation_count.load() - allocations_before);
}

template <typename OnEvent>
void run_point_source(benchmark::State& state, OnEvent on_event) {
  const PointSource source(bench_fields());
  run_events(
      state, [&](EventSink sink) { source.for_each_event(sink); }, on_event);
}

void BM_PointSourceEvents(benchmark::State& state) {
  run_point_source(state, [](const EarthquakeEvent& event) { benchmark::DoNotOptimize(event.rupture_surface()); });
}
BENCHMARK(BM_PointSourceEvents);

void BM_PointSourceEventsWithFiniteDistances(benchmark::State& state) {
  run_point_source(state, [](const EarthquakeEvent& event) {
    benchmark::DoNotOptimize(
        finite_rupture_distance_measures(SITE_POINT, event.hypocenter(), *event.rupture_surface()));
  });
}
BENCHMARK(BM_PointSourceEventsWithFiniteDistances);

// A simple source (point events) with a model the engine gives finite-rupture context: one
// rupture and its distances per event, inside the engine's loop over 20 levels. The argument is the
// number of magnitude bins; the allocations per curve do not grow with it.
void BM_EngineFiniteRuptureContext(benchmark::State& state) {
  PointSource::Fields fields = bench_fields();
  fields.common.mfd = TruncatedGutenbergRichter({.a_value = 4.0,
                                                 .b_value = 1.0,
                                                 .min_magnitude = 4.0,
                                                 .max_magnitude = 7.0,
                                                 .bin_width = 3.0 / static_cast<double>(state.range(0))});
  fields.hypocentral_depth_distribution.clear();
  fields.nodal_plane_distribution.clear();
  const std::vector<SourcePtr> sources{std::make_shared<PointSource>(fields)};
  const HazardEngine engine(std::make_shared<test::TestPgaGmpe>(
      test::TestModelOptions{.type_name = "ChiouYoungs2014", .distance_measure = DistanceMeasureType::RUPTURE}));
  const Site site("Bench", SITE_POINT.latitude(), SITE_POINT.longitude(), 760.0);
  std::vector<double> levels;
  for (int i = 0; i < 20; ++i) levels.push_back(0.001 * std::pow(1.5, i));

  long events_per_curve = 0;
  sources.front()->for_each_event([&](const EarthquakeEvent&) { ++events_per_curve; });
  long curves = 0;
  const long allocations_before = allocation_count.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine.calculate_pga_curve(site, sources, levels));
    ++curves;
  }
  state.counters["time_per_event"] = benchmark::Counter(static_cast<double>(curves * events_per_curve),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocations_per_curve"] =
      static_cast<double>(allocation_count.load() - allocations_before) / static_cast<double>(curves);
}
BENCHMARK(BM_EngineFiniteRuptureContext)->Arg(30)->Arg(300);

// A 60 km two-segment trace cut into 1 km cells: 30 bins x 60 events, each carrying the fault.
void BM_FaultSourceEvents(benchmark::State& state) {
  const FaultSource source({.common = {.name = "Bench fault", .source_id = "bench-fault", .mfd = BENCH_MFD},
                            .trace = {GeoPoint(40.0, 29.6), GeoPoint(40.2, 29.9), GeoPoint(40.25, 30.3)},
                            .dip_degrees = 60.0,
                            .rake_degrees = 90.0,
                            .integration_spacing_km = 1.0});
  run_events(
      state, [&](EventSink sink) { source.for_each_event(sink); },
      [](const EarthquakeEvent& event) {
        benchmark::DoNotOptimize(
            finite_rupture_distance_measures(SITE_POINT, event.hypocenter(), *event.rupture_surface()));
      });
}
BENCHMARK(BM_FaultSourceEvents);

// A 50 x 50 km area around the site with 3 depths and 4 planes: polar sectors with ruptures.
void BM_AreaSourceEvents(benchmark::State& state) {
  const PointSource::Fields point = bench_fields();
  const AreaSource source({.common = {.name = "Bench area", .source_id = "bench-area", .mfd = BENCH_MFD},
                           .polygon = {GeoPoint(40.075, 29.905), GeoPoint(40.075, 30.495), GeoPoint(40.525, 30.495),
                                       GeoPoint(40.525, 29.905)},
                           .hypocentral_depth_distribution = point.hypocentral_depth_distribution,
                           .nodal_plane_distribution = point.nodal_plane_distribution});
  run_events(
      state, [&](EventSink sink) { source.for_each_event_for_site(SITE_POINT, sink); },
      [](const EarthquakeEvent& event) { benchmark::DoNotOptimize(&event); });
}
BENCHMARK(BM_AreaSourceEvents)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
