// Area sources, from their geometry to whole hazard curves: the Gaussian ring integration of one
// source, the partition of the example project's three Gaussian sources, the example project's
// hazard curve, and one large source (about 10^4 km^2, 3 depths, 4 nodal planes: millions of events
// with finite ruptures) on one thread and on all threads.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench_models.hpp"
#include "velmora/core/hazard/engine.hpp"
#include "velmora/core/hazard/thread_limit.hpp"
#include "velmora/core/sources/area_partition.hpp"
#include "velmora/core/sources/area_source.hpp"
#include "velmora/core/sources/gaussian_area.hpp"
#include "velmora/core/sources/project.hpp"

namespace velmora {
namespace {

using bench::log_spaced_levels;

const Project& example_project() {
  static const Project project = Project::load_json(VELMORA_AREA_EXAMPLE_PROJECT);
  return project;
}

std::vector<SourcePtr> example_sources() {
  const auto& sources = example_project().sources();
  return {sources.begin(), sources.end()};
}

// A 0.9 x 1.18 degree box at 40 N (about 100 x 100 km) around the site, M 4.5-7.5 by 0.05: about
// 1.6 million events.
AreaSource large_area_source() {
  return AreaSource(
      {.common = {.name = "Large area",
                  .source_id = "large-area",
                  .mfd = TruncatedGutenbergRichter(
                      {.a_value = 4.0, .b_value = 1.0, .min_magnitude = 4.5, .max_magnitude = 7.5, .bin_width = 0.05})},
       .polygon = {GeoPoint(39.55, 29.41), GeoPoint(39.55, 30.59), GeoPoint(40.45, 30.59), GeoPoint(40.45, 29.41)},
       .hypocentral_depth_distribution = {{5.0, 0.3}, {10.0, 0.4}, {15.0, 0.3}},
       .nodal_plane_distribution = {
           {0.0, 90.0, 0.0, 0.25}, {45.0, 60.0, 90.0, 0.25}, {120.0, 45.0, -90.0, 0.25}, {300.0, 30.0, 180.0, 0.25}}});
}

const Site LARGE_AREA_SITE("Bench", 40.0, 30.0, 760.0);

long event_count(const SeismicSource& source, const GeoPoint& site) {
  long count = 0;
  source.for_each_event_for_site(site, [&](const EarthquakeEvent&) { ++count; });
  return count;
}

// Seconds per item (shown as e.g. "250n").
void report_time_per(benchmark::State& state, const char* name, double items_per_iteration) {
  state.counters[name] = benchmark::Counter(
      items_per_iteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The Gaussian rings of the first example source seen from the example site, with its own expansion.
void BM_GaussianRingIntegration(benchmark::State& state) {
  const auto& source = dynamic_cast<const AreaSource&>(*example_project().sources().front());
  const std::vector<GeoPoint> polygon(source.polygon().begin(), source.polygon().end());
  const std::vector<GeoPoint> expanded =
      expand_polygon_by_equivalent_radius(polygon, source.boundary_expansion_ratio());
  const GeoPoint site = example_project().site().point();
  std::size_t rings = 0;
  for (auto _ : state) {
    const auto records = polygon_gaussian_annulus_records(site, polygon, expanded, source.annulus_width_km(),
                                                          source.annulus_angular_step_degrees());
    rings = records.size();
    benchmark::DoNotOptimize(records.data());
  }
  report_time_per(state, "time_per_ring", static_cast<double>(rings));
}
BENCHMARK(BM_GaussianRingIntegration)->Unit(benchmark::kMillisecond);

void BM_GaussianPartition(benchmark::State& state) {
  const std::vector<SourcePtr> sources = example_sources();
  for (auto _ : state) benchmark::DoNotOptimize(partition_gaussian_area_expansions(sources));
  report_time_per(state, "time_per_source", static_cast<double>(sources.size()));
}
BENCHMARK(BM_GaussianPartition)->Unit(benchmark::kMillisecond);

// Event generation alone: every block of the large source at its site.
void BM_LargeAreaEvents(benchmark::State& state) {
  const AreaSource source = large_area_source();
  const long events = event_count(source, LARGE_AREA_SITE.point());
  for (auto _ : state) {
    source.for_each_event_for_site(LARGE_AREA_SITE.point(),
                                   [](const EarthquakeEvent& event) { benchmark::DoNotOptimize(&event); });
  }
  state.counters["events"] = static_cast<double>(events);
  report_time_per(state, "time_per_event", static_cast<double>(events));
}
BENCHMARK(BM_LargeAreaEvents)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument: the thread count, 0 for all cores.
std::optional<int> thread_limit(const benchmark::State& state) {
  return state.range(0) > 0 ? std::optional<int>(static_cast<int>(state.range(0))) : std::nullopt;
}

void BM_ExampleAreaProjectCurve(benchmark::State& state) {
  const std::vector<SourcePtr> sources = example_sources();
  const HazardEngine engine(std::make_shared<bench::CheapGmpe>());
  const std::vector<double> levels = log_spaced_levels();
  long events = 0;
  for (const SourcePtr& source : sources) events += event_count(*source, example_project().site().point());
  for (auto _ : state) {
    run_with_thread_limit(thread_limit(state), [&] {
      benchmark::DoNotOptimize(engine.calculate_pga_curve(example_project().site(), sources, levels));
    });
  }
  state.counters["events"] = static_cast<double>(events);
  state.counters["events_per_second"] =
      benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ExampleAreaProjectCurve)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LargeAreaCurve(benchmark::State& state) {
  const std::vector<SourcePtr> sources{std::make_shared<AreaSource>(large_area_source())};
  const HazardEngine engine(std::make_shared<bench::CheapGmpe>());
  const std::vector<double> levels = log_spaced_levels();
  const long events = event_count(*sources.front(), LARGE_AREA_SITE.point());
  for (auto _ : state) {
    run_with_thread_limit(thread_limit(state), [&] {
      benchmark::DoNotOptimize(engine.calculate_pga_curve(LARGE_AREA_SITE, sources, levels));
    });
  }
  state.counters["events"] = static_cast<double>(events);
  state.counters["events_per_second"] =
      benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LargeAreaCurve)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
}  // namespace velmora
