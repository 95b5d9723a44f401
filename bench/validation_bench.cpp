// Checks that grow with user counts: a polygon of many vertices (a star-shaped ring, which every
// simplicity check must accept) and a project of many point sources (every ID unique). Both are
// O(n log n); the ratio of the timings at 10x the count shows it, and 10^5 vertices or sources
// must take well under 2 s.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "velmora/core/geometry/planar.hpp"
#include "velmora/core/sources/point_source.hpp"
#include "velmora/core/sources/project.hpp"

namespace {

using namespace velmora;

// A ring of n vertices about (30, 40), radius varying so that it is not convex.
std::vector<GeoPoint> star_polygon(std::size_t n) {
  std::vector<GeoPoint> polygon;
  polygon.reserve(n);
  for (std::size_t k = 0; k < n; ++k) {
    const double angle = 2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n);
    const double radius = k % 2 == 0 ? 1.0 : 0.8;
    polygon.emplace_back(40.0 + radius * std::sin(angle), 30.0 + radius * std::cos(angle));
  }
  return polygon;
}

void BM_ValidateSimplePolygon(benchmark::State& state) {
  const std::vector<GeoPoint> polygon = star_polygon(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(validate_simple_polygon(polygon));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ValidateSimplePolygon)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ProjectWithManySources(benchmark::State& state) {
  const TruncatedGutenbergRichter mfd(
      {.a_value = 3.0, .b_value = 1.0, .min_magnitude = 5.0, .max_magnitude = 6.0, .bin_width = 0.5});
  std::vector<ModeledSourcePtr> sources;
  for (long k = 0; k < state.range(0); ++k) {
    const std::string id = "P" + std::to_string(k);
    sources.push_back(std::make_shared<const PointSource>(
        PointSource::Fields{.common = {.name = id, .source_id = id, .mfd = mfd}, .location = GeoPoint(40.0, 30.0)}));
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(Project({.name = "Many", .site = Site("Site", 40.0, 30.0, 760.0), .sources = sources}));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ProjectWithManySources)
    ->Arg(10'000)
    ->Arg(30'000)
    ->Arg(100'000)
    ->Arg(300'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
