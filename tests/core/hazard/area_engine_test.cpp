// Area sources in the engine: their curves and those of the example projects against the
// sequential definition for every thread count, with the effective map of the Gaussian sources,
// in curves, maps and deaggregation.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine_reference.hpp"
#include "support/expect_error.hpp"
#include "velmora/core/geometry/planar.hpp"
#include "velmora/core/sources/area_source.hpp"
#include "velmora/core/sources/project.hpp"
#include "velmora/gmpe/national/akkar_cagnan_2010.hpp"

namespace velmora {
namespace {

using test::expect_bits_for_every_thread_count;
using test::LEVELS;
using test::rupture_model;
using test::sequential_rates;
using test::SITE;

// A square of `half_side` degrees around a centre, M 4.5-7.0 in six bins, coarse rings and rays.
SourcePtr area_source(const std::string& id, double latitude, double longitude, double half_side, bool gaussian,
                      bool planes) {
  AreaSource::Fields fields{
      .common = {.name = id,
                 .source_id = id,
                 .mfd = TruncatedGutenbergRichter(
                     {.a_value = 4.0, .b_value = 1.0, .min_magnitude = 4.5, .max_magnitude = 7.0, .bin_width = 0.5})},
      .polygon = {GeoPoint(latitude - half_side, longitude - half_side),
                  GeoPoint(latitude - half_side, longitude + half_side),
                  GeoPoint(latitude + half_side, longitude + half_side),
                  GeoPoint(latitude + half_side, longitude - half_side)},
      .annulus_width_km = 5.0,
      .annulus_angular_step_degrees = 15.0,
      .occurrence_model = gaussian ? "gaussian" : "uniform"};
  if (planes) {
    fields.hypocentral_depth_distribution = {{6.0, 0.5}, {12.0, 0.5}};
    fields.nodal_plane_distribution = {{30.0, 60.0, 90.0, 0.5}, {120.0, 80.0, 0.0, 0.5}};
  }
  return std::make_shared<AreaSource>(std::move(fields));
}

TEST(ParallelEngine, AreaSourceCurvesHaveTheBitsOfTheSequentialSumWithTheEffectiveMap) {
  // Two overlapping Gaussian sources share their halo through the partition; uniform sources and
  // non-trivial planes give sectors with ruptures.
  const std::vector<SourcePtr> sources{area_source("uniform", 40.3, 30.2, 0.2, false, false),
                                       area_source("uniform-planes", 40.5, 30.0, 0.1, false, true),
                                       area_source("gaussian-west", 40.3, 30.0, 0.15, true, false),
                                       area_source("gaussian-east", 40.35, 30.33, 0.12, true, true)};
  const auto model = rupture_model();
  const std::vector<double> expected = sequential_rates(*model, sources);
  expect_bits_for_every_thread_count(model, sources, expected);
}

TEST(ParallelEngine, ExampleProjectCurvesHaveTheBitsOfTheSequentialSumForEveryThreadCount) {
  const auto first = rupture_model();
  const auto second = std::make_shared<test::TestPgaGmpe>(
      test::TestModelOptions{.form = {.a = -0.5, .b = 0.55}, .distance_measure = DistanceMeasureType::JOYNER_BOORE});
  const auto tree = std::make_shared<const GmpeLogicTree>(
      std::vector{GmpeLogicTreeBranch("a", first, 0.4), GmpeLogicTreeBranch("b", second, 0.6)});
  for (const char* name : {"point_source_project.json", "fault_source_project.json", "area_source_project.json"}) {
    SCOPED_TRACE(name);
    const Project project = Project::load_json(std::filesystem::path(VELMORA_EXAMPLES) / name);
    const std::vector<SourcePtr> sources(project.sources().begin(), project.sources().end());
    const std::vector<double> expected = sequential_rates(*first, sources, project.site());
    ASSERT_GT(expected.front(), 0.0);
    expect_bits_for_every_thread_count(first, sources, expected, project.site());

    const std::vector<double> second_rates = sequential_rates(*second, sources, project.site());
    std::vector<double> combined;
    for (std::size_t i = 0; i < LEVELS.size(); ++i) {
      test::ShewchukSum sum;
      sum.add(0.4 * expected[i]);
      sum.add(0.6 * second_rates[i]);
      combined.push_back(sum.value());
    }
    expect_bits_for_every_thread_count(tree, sources, combined, project.site());
  }
}

TEST(ParallelEngine, GaussianSourcesIntegrateWithThePolygonOfTheEffectiveMap) {
  // An effective polygon equal to the source's own leaves no halo in any direction, so no
  // integration sample keeps a weight.
  const SourcePtr source = area_source("gaussian", 40.3, 30.1, 0.15, true, false);
  const auto& area = dynamic_cast<const AreaSource&>(*source);
  EffectiveAreaMap no_halo;
  no_halo.assign("gaussian", {area.polygon().begin(), area.polygon().end()});
  const std::string no_weight = "Gaussian area-source annulus integration produced zero weighted source area.";

  EXPECT_GT(events_for_source(area, SITE.point(), EffectiveAreaMap())->block_count(), 0U);
  EXPECT_THAT([&] { events_for_source(area, SITE.point(), no_halo); }, test::throws_validation_error(no_weight));
  const std::vector<SourcePtr> sources{source};
  const HazardEngine engine(rupture_model());
  EXPECT_THAT(
      [&] {
        engine.compute_hazard_curve(
            {.site = SITE, .sources = sources, .intensity_levels = LEVELS, .effective_area_map = &no_halo});
      },
      test::throws_validation_error("Source gaussian: " + no_weight));
}

// Sites at growing distance from the example area sources (Gaussian), a uniform source and one
// with nodal planes, up to the far side of the Earth. A model that reads no event beyond 200 km
// gives a finite curve everywhere, zero from where no source is within its reach, whether the
// sources' rings still reach the site or not; a map over the same sites refuses none of them.
TEST(ParallelEngine, FarSitesGetZeroHazardAndNeverARefusal) {
  const Project project = Project::load_json(std::filesystem::path(VELMORA_EXAMPLES) / "area_source_project.json");
  std::vector<SourcePtr> sources(project.sources().begin(), project.sources().end());
  sources.push_back(area_source("uniform", 40.3, 31.0, 0.1, false, false));
  sources.push_back(area_source("uniform-planes", 40.2, 30.8, 0.05, false, true));
  const HazardEngine engine(std::make_shared<AkkarCagnan2010>());
  const GeoPoint centre = project.site().point();

  std::vector<Site> sites;
  for (const double distance_km : {0.0, 100.0, 400.0, 1000.0, 3000.0, 6000.0, 10000.0, 15000.0, 19500.0}) {
    const GeoPoint at = destination_point(centre, distance_km, 0.0, 200.0);
    sites.emplace_back("at " + std::to_string(distance_km), at.latitude(), at.longitude(), 760.0);
    const HazardCurve curve =
        engine.compute_hazard_curve({.site = sites.back(), .sources = sources, .intensity_levels = LEVELS});
    for (const double rate : curve.annual_exceedance_rates()) {
      EXPECT_TRUE(std::isfinite(rate)) << distance_km;
      // Every source lies within 150 km of the centre.
      if (distance_km >= 400.0) {
        EXPECT_EQ(rate, 0.0) << distance_km;
      }
    }
    if (distance_km <= 100.0) {
      EXPECT_GT(curve.annual_exceedance_rates().front(), 0.0) << distance_km;
    }
  }

  const HazardMap map = engine.compute_hazard_map({.sites = sites,
                                                   .sources = sources,
                                                   .intensity_levels = LEVELS,
                                                   .annual_exceedance_rate = 1e-3,
                                                   .continue_on_error = true});
  ASSERT_EQ(map.points().size(), 2U);
  EXPECT_EQ(map.failures().size(), sites.size() - 2);
  for (const HazardMapFailure& failure : map.failures()) {
    EXPECT_THAT(failure.message(), ::testing::StartsWith("Zero hazard: ")) << failure.site_name();
  }
}

TEST(ParallelEngine, MapsAndDeaggregationUseTheEffectiveMapToo) {
  const std::vector<SourcePtr> sources{area_source("gaussian-west", 40.3, 30.0, 0.15, true, false),
                                       area_source("gaussian-east", 40.35, 30.33, 0.12, true, false)};
  const HazardEngine engine(rupture_model());
  const std::vector<Site> sites{SITE, Site("East", 40.3, 30.4, 400.0), Site("North", 40.6, 30.2, 760.0)};
  std::vector<double> expected;
  expected.reserve(sites.size());
  for (const Site& site : sites) {
    expected.push_back(engine.compute_hazard_curve({.site = site, .sources = sources, .intensity_levels = LEVELS})
                           .intensity_at_annual_rate(1e-3));
  }
  // Sites in parallel, each spreading its blocks over the same threads.
  for (const std::optional<int> threads : {std::optional<int>(), std::optional<int>(1), std::optional<int>(2)}) {
    const HazardMap map = run_with_thread_limit(threads, [&] {
      return engine.compute_hazard_map(
          {.sites = sites, .sources = sources, .intensity_levels = LEVELS, .annual_exceedance_rate = 1e-3});
    });
    ASSERT_EQ(map.points().size(), sites.size());
    for (std::size_t i = 0; i < sites.size(); ++i) EXPECT_EQ(map.points()[i].intensity_level(), expected[i]);
  }

  // Bins that hold every event: the deaggregation total is the curve's rate at the level, up to
  // the rounding of its plain running sums.
  const HazardCurve curve = engine.compute_hazard_curve({.site = SITE, .sources = sources, .intensity_levels = LEVELS});
  const HazardDeaggregation deaggregation = engine.compute_deaggregation({.site = SITE,
                                                                          .sources = sources,
                                                                          .intensity_level = LEVELS[2],
                                                                          .magnitude_bin_edges = {4.0, 8.0},
                                                                          .distance_bin_edges_km = {0.0, 1000.0}});
  EXPECT_NEAR(deaggregation.total_annual_exceedance_rate(), curve.annual_exceedance_rates()[2],
              1e-12 * curve.annual_exceedance_rates()[2]);
}

}  // namespace
}  // namespace velmora
