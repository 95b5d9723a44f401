/*
 * Checks the axis builder and the hazard map calculation that runs over it. The axis tests fix how
 * steps are counted, and the map tests start from one small request and change a few fields. They
 * cover the order in which bad requests are refused, the agreement of a node with a curve
 * calculated directly for its site, equal results for one and two threads, and progress with
 * cancellation. The expected values are mostly exact doubles, so a harmless-looking change of
 * arithmetic order can fail them.
 */
#include "velmora/gui/session/hazard_map_grid.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/expect_error.hpp"
#include "velmora/core/errors.hpp"
#include "velmora/runner/project_runner.hpp"

namespace velmora {
namespace {

using ::testing::DoubleEq;
using ::testing::ElementsAre;

// The static local is loaded on the first call and shared by later ones, so the JSON is parsed
// once per test process.
const Project& example_project() {
  static const Project project =
      Project::load_json(std::filesystem::path(VELMORA_EXAMPLES) / "point_source_project.json");
  return project;
}

// A 2 x 2 return-period grid around the example's point source.
GuiHazardMapRequest small_grid() {
  // A 0.2 degree window at 0.2 degree spacing gives two values on each axis, hence four nodes.
  // Tests that want a probability target must reset return_period_years first.
  return {.base_project = example_project(),
          .gmpe_name = "AkkarCagnan2010",
          .min_latitude = 39.8,
          .max_latitude = 40.0,
          .min_longitude = 32.7,
          .max_longitude = 32.9,
          .grid_spacing_degrees = 0.2,
          .return_period_years = 475.0};
}

TEST(GridAxis, StepsFromTheMinimumAndEndsAtTheMaximum) {
  // ElementsAre compares doubles exactly here. The fourth value is written 0.3 * 3 because that
  // product is 0.8999999999999999, not the literal 0.9. The last step is shorter, so that the axis
  // ends on 1.0.
  EXPECT_THAT(grid_axis(0.0, 1.0, 0.3), ElementsAre(0.0, 0.3, 0.6, 0.3 * 3, 1.0));
  // 1.6 / 0.2 is 8 steps, so 9 points. Rounding in the quotient must neither drop the last point
  // nor add one beside the maximum.
  EXPECT_EQ(grid_axis(39.8, 41.4, 0.2).size(), 9U);
  EXPECT_EQ(grid_axis(29.8, 31.8, 0.2).size(), 11U);
  EXPECT_THAT(grid_axis(5.0, 5.0, 1.0), ElementsAre(5.0));
}

TEST(HazardMapGrid, RefusesABadRequestBeforeAnyNodeIsComputed) {
  struct Case {
    std::string label;
    std::function<void(GuiHazardMapRequest&)> change;
    std::string message;
  };
  const std::string limit = "Grid is limited to 400 nodes in this release. Increase grid spacing.";
  const std::string probability = "Exposure years must be >0 and exceedance probability must be between 0 and 1.";
  const std::vector<Case> cases = {
      {"zero spacing before the window",
       [](auto& r) {
         // Both the spacing and the window are wrong here, and the expected message shows that
         // spacing is checked first.
         r.grid_spacing_degrees = 0;
         r.max_latitude = 0;
       },
       "Grid spacing must be greater than zero."},
      {"reversed longitudes", [](auto& r) { r.max_longitude = 32.0; },
       "Grid maximum coordinates must be >= minimum coordinates."},
      {"return period zero", [](auto& r) { r.return_period_years = 0.0; }, "Return period must be greater than zero."},
      {"probability without exposure",
       [](auto& r) {
         r.return_period_years.reset();
         r.exceedance_probability = 0.1;
       },
       "Probability-based map requires exposure years and exceedance probability."},
      {"probability of one",
       [](auto& r) {
         r.return_period_years.reset();
         r.exposure_years = 50;
         r.exceedance_probability = 1;
       },
       probability},
      {"no exposure",
       [](auto& r) {
         r.return_period_years.reset();
         r.exposure_years = 0;
         r.exceedance_probability = 0.1;
       },
       probability},
      {"401 nodes",
       [](auto& r) {
         // 400 steps give 401 latitudes on a single longitude, one over the limit. The window also
         // runs to 119.8 degrees, so the limit has to be checked before the sites are.
         r.max_latitude = r.min_latitude + 0.2 * 400;
         r.max_longitude = r.min_longitude;
       },
       limit},
      // A count near 10^24 is refused without building the axes.
      {"tiny spacing", [](auto& r) { r.grid_spacing_degrees = 1e-12; }, limit},
      {"unknown model after the limit",
       [](auto& r) {
         // The spacing gives about 201 x 201 nodes, and the limit is reported before the model
         // name is looked up.
         r.gmpe_name = "Nowhere";
         r.grid_spacing_degrees = 1e-3;
       },
       limit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case changes a fresh request, so no change leaks into the next one.
    GuiHazardMapRequest request = small_grid();
    c.change(request);
    EXPECT_THAT([&] { hazard_map_grid(request); }, test::throws_error<std::invalid_argument>(c.message));
  }
  // A window beyond the pole fails as a whole with the site's own message.
  GuiHazardMapRequest polar = small_grid();
  // The steps are 89.9, 90.1 and 90.3. The first is a valid latitude, yet no partial map comes
  // back.
  polar.min_latitude = 89.9;
  polar.max_latitude = 90.3;
  EXPECT_THROW(hazard_map_grid(polar), ValidationError);
}

TEST(HazardMapGrid, EachNodeIsTheLevelOfItsSitesCurveAtTheTargetRate) {
  GuiHazardMapRequest request = small_grid();
  request.return_period_years.reset();
  request.exposure_years = 50.0;
  request.exceedance_probability = 0.1;
  const GuiHazardMap map = hazard_map_grid(request);

  EXPECT_THAT(map.latitudes, ElementsAre(39.8, DoubleEq(40.0)));
  EXPECT_THAT(map.longitudes, ElementsAre(32.7, DoubleEq(32.9)));
  // Poisson: -ln(0.9) / 50, a return period of about 475 years.
  EXPECT_DOUBLE_EQ(map.target_annual_rate, -std::log(0.9) / 50.0);
  // 50 / 0.1053605 is about 474.56 years.
  EXPECT_NEAR(map.return_period_years, 474.56, 0.01);
  EXPECT_EQ(map.probability, 0.1);
  EXPECT_EQ(map.exposure_years, 50.0);

  std::vector<double> levels;
  // The exponent runs from -3 to 1 in 30 steps, so 31 levels from 0.001 to 10. They must match the
  // map's own levels, or the exact comparison below fails.
  for (int i = 0; i <= 30; ++i) levels.push_back(std::pow(10.0, -3.0 + i * 0.13333333333333333));
  // The site takes its coordinates from the map's axes, because 40.0 and 32.9 may differ from them
  // in the last bits.
  const Site corner("Site 1", map.latitudes[1], map.longitudes[1], 760.0);
  const Project at_corner({.name = "Example Project", .site = corner, .sources = example_project().sources()});
  const HazardCurve curve = compute_project_hazard_curve(
      {.project = at_corner, .gmpe = get_gmpe("AkkarCagnan2010"), .intensity_levels = levels});
  ASSERT_EQ(map.values_g.size(), 2U);
  EXPECT_EQ(map.values_g[1][1], curve.intensity_at_annual_rate(map.target_annual_rate));
}

TEST(HazardMapGrid, IsTheSameForAnyThreadCount) {
  GuiHazardMapRequest request = small_grid();
  request.max_latitude = 40.2;
  request.grid_spacing_degrees = 0.1;
  request.logic_tree_branches = {{"AkkarCagnan2010", 0.5}, {"BooreEtAl2014", 0.5}};
  request.max_threads = 1;
  const GuiHazardMap one = hazard_map_grid(request);
  request.max_threads = 2;
  EXPECT_EQ(hazard_map_grid(request), one);
}

TEST(HazardMapGrid, ReportsFinishedNodesAndStopsWhenCancelled) {
  std::vector<std::pair<std::size_t, std::size_t>> reports;
  std::atomic<bool> cancel{false};
  GuiHazardMapRequest request = small_grid();
  // With one thread the nodes finish one after another, which fixes the reports and the point
  // where the cancel is seen.
  request.max_threads = 1;
  const CalculationControl control{.on_progress =
                                       [&](std::size_t done, std::size_t total) {
                                         reports.emplace_back(done, total);
                                         // The flag is raised from inside the callback after the
                                         // second node, so no report of a third may follow.
                                         if (done == 2) cancel = true;
                                       },
                                   .cancel_requested = &cancel};
  EXPECT_THAT([&] { hazard_map_grid(request, control); },
              test::throws_error<CalculationCancelled>("The calculation was cancelled."));
  EXPECT_THAT(reports, ElementsAre(std::pair<std::size_t, std::size_t>{0, 4}, std::pair<std::size_t, std::size_t>{1, 4},
                                   std::pair<std::size_t, std::size_t>{2, 4}));

  cancel = false;
  reports.clear();
  hazard_map_grid(request,
                  {.on_progress = [&](std::size_t done, std::size_t total) { reports.emplace_back(done, total); }});
  EXPECT_EQ(reports.back(), (std::pair<std::size_t, std::size_t>{4, 4}));
}

}  // namespace
}  // namespace velmora
