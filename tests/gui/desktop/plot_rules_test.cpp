#include "velmora/gui/solution/plot_rules.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "velmora/gui/solution/map_rules.hpp"
#include "velmora/gui/solution/marching_squares.hpp"

namespace velmora::gui {
namespace {

std::vector<int> powers_of_major(const std::vector<LogTick>& ticks) {
  std::vector<int> powers;
  for (const LogTick& tick : ticks) {
    if (tick.mantissa == 1) powers.push_back(tick.power);
  }
  return powers;
}

std::vector<double> values_of(const std::vector<LogTick>& ticks) {
  std::vector<double> values;
  for (const LogTick& tick : ticks) values.push_back(tick.value);
  return values;
}

TEST(LogAxisTest, PowersOfTenAreLabelledWithSuperscriptDigits) {
  EXPECT_EQ(pow10_label(-3), "10⁻³");
  EXPECT_EQ(pow10_label(0), "10⁰");
  EXPECT_EQ(pow10_label(12), "10¹²");
  EXPECT_EQ(pow10_label(-10), "10⁻¹⁰");
}

TEST(LogAxisTest, TicksAreTheMultiplesOfPowersOfTenInsideTheLogRange) {
  // log10(3) = 0.477 lies inside, log10(4) = 0.602 and log10(0.09) = -1.046 do not.
  const std::vector<LogTick> ticks = log_ticks({-1.02, 0.52});
  EXPECT_EQ(values_of(ticks), (std::vector<double>{0.1, 0.2, 0.30000000000000004, 0.4, 0.5, 0.6000000000000001,
                                                   0.7000000000000001, 0.8, 0.9, 1, 2, 3}));
  EXPECT_EQ(powers_of_major(ticks), (std::vector<int>{-1, 0}));
}

TEST(LogAxisTest, TicksBetweenValuesKeepTheEndValuesThemselves) {
  // 5 and 200 km are the first and last distance: log10 rounding must not drop their ticks.
  const std::vector<LogTick> ticks = log_ticks_between({std::log10(5.0), std::log10(200.0)}, 5.0, 200.0);
  EXPECT_EQ(ticks.front().value, 5.0);
  EXPECT_EQ(ticks.back().value, 200.0);
  EXPECT_EQ(powers_of_major(ticks), (std::vector<int>{1, 2}));
}

TEST(LogAxisTest, WidenedRangeUsesTheLargerOfFractionAndMinimum) {
  const LogRange wide = widened_log_range({0.01, 1.0, 0.1}, 0.025, 0.02);
  EXPECT_DOUBLE_EQ(wide.min, -2.05);
  EXPECT_DOUBLE_EQ(wide.max, 0.05);
  const LogRange narrow = widened_log_range({1.0, 1.1}, 0.025, 0.02);
  EXPECT_DOUBLE_EQ(narrow.min, -0.02);
  EXPECT_DOUBLE_EQ(narrow.max, std::log10(1.1) + 0.02);
}

TEST(ReturnPeriodCurveTest, PointsArePositivePairsByRateDescendingThenLevelDescending) {
  const std::vector<PlotPoint> points = rate_level_points({0.1, 0.2, 0.3, 0.4, 0.5}, {1e-2, 0.0, 1e-3, 1e-2, 1e-4});
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points[0].y, 0.4);
  EXPECT_EQ(points[1].y, 0.1);
  EXPECT_EQ(points[2].y, 0.3);
  EXPECT_EQ(points[3].y, 0.5);
}

TEST(ReturnPeriodCurveTest, LevelIsLogLogInterpolatedAndHeldAtTheEnds) {
  const std::vector<PlotPoint> points{{1e-2, 0.1}, {1e-4, 1.0}};
  struct Case {
    double period;
    double level;
  };
  for (const Case& c : {Case{10.0, 0.1}, Case{100.0, 0.1}, Case{1e4, 1.0}, Case{1e6, 1.0}}) {
    EXPECT_EQ(level_at_return_period(points, c.period), c.level) << c.period;
  }
  // Half way in ln(rate) is half way in ln(level); exp/log rounding allows a few ulps.
  EXPECT_NEAR(level_at_return_period(points, 1000.0), std::sqrt(0.1), 1e-15);
}

TEST(ReturnPeriodCurveTest, DisplayPeriodsSpanTheRangeEvenlyInLog) {
  const std::vector<double> periods = display_return_periods(10.0, 1e6);
  ASSERT_EQ(periods.size(), 30u);
  EXPECT_EQ(periods.front(), 10.0);
  EXPECT_EQ(periods.back(), 1e6);
  EXPECT_NEAR(std::log10(periods[1]) - std::log10(periods[0]), 5.0 / 29.0, 1e-14);
}

TEST(ReturnPeriodCurveTest, CalloutsAlternateUpAndDownAndStayInsideTheBox) {
  const PlotBox box{82, 530, 34, 192};
  struct Case {
    PlotPoint marker;
    double period;
    int index;
    bool up;
    bool left;
    PlotPoint elbow;
    PlotPoint text;
  };
  const Case cases[] = {
      {{300, 100}, 475.0, 0, true, true, {266, 54}, {261, 46}},      // unclamped
      {{100, 40}, 975.0, 1, false, false, {197, 86}, {202, 94}},     // kept 115 px right of the left edge
      {{450, 50}, 2475.0, 2, true, false, {415, 48}, {420, 40}},     // kept below the top, left of the right edge
      {{300, 185}, 2475.0, 3, false, false, {334, 178}, {339, 186}}  // kept above the bottom
  };
  for (const Case& c : cases) {
    const Callout callout = place_callout(c.marker, c.period, c.index, box);
    EXPECT_EQ(callout.up, c.up) << c.index;
    EXPECT_EQ(callout.left, c.left) << c.index;
    EXPECT_EQ(callout.elbow.x, c.elbow.x) << c.index;
    EXPECT_EQ(callout.elbow.y, c.elbow.y) << c.index;
    EXPECT_EQ(callout.text.x, c.text.x) << c.index;
    EXPECT_EQ(callout.text.y, c.text.y) << c.index;
  }
  EXPECT_TRUE(is_reference_return_period(975.0 + 1e-10));
  EXPECT_FALSE(is_reference_return_period(975.001));
}

TEST(MapGeometryTest, PlotRatioFollowsTheLatitudeAndItsLimits) {
  EXPECT_EQ(geographic_plot_ratio({}, {40.0, 41.0}), 1.0);
  EXPECT_EQ(geographic_plot_ratio({29.8, 31.8}, {40.0, 40.0}), 1.0);
  const double mean_latitude = (39.8 + 41.4) / 2.0;
  EXPECT_NEAR(geographic_plot_ratio({29.8, 31.8}, {39.8, 41.4}),
              2.0 * std::cos(mean_latitude * 3.141592653589793 / 180.0) / 1.6, 1e-12);
  EXPECT_EQ(geographic_plot_ratio({0.0, 100.0}, {0.0, 0.1}), 12.0);
  EXPECT_EQ(geographic_plot_ratio({0.0, 0.01}, {0.0, 10.0}), 0.08);
  // Near the pole the longitude span shrinks by at most a factor 0.05.
  EXPECT_NEAR(geographic_plot_ratio({0.0, 10.0}, {89.0, 90.0}), 0.5, 1e-12);
}

TEST(MapGeometryTest, PlotBoxIsCentredInTheAvailableArea) {
  // 804 × 468 available: a square plot is as high as the area, a very wide one as wide.
  const PlotBox square = map_plot_box(1.0, 900, 560);
  EXPECT_EQ(square.left, 240);
  EXPECT_EQ(square.right, 708);
  EXPECT_EQ(square.top, 34);
  EXPECT_EQ(square.bottom, 502);
  const PlotBox wide = map_plot_box(4.0, 900, 560);
  EXPECT_EQ(wide.left, 72);
  EXPECT_EQ(wide.right, 876);
  EXPECT_EQ(wide.top, 34 + (468 - 201) / 2.0);
  EXPECT_EQ(wide.bottom - wide.top, 201);
  // A tiny viewport still gets 280 × 220 of plot area; a thin ratio is held at 0.2.
  const PlotBox tiny = map_plot_box(0.01, 10, 10);
  EXPECT_EQ(tiny.bottom - tiny.top, 220);
  EXPECT_EQ(tiny.right - tiny.left, 44);
}

TEST(MapGeometryTest, TickIndicesSpreadSixTicksRoundingTiesToEven) {
  EXPECT_EQ(map_tick_indices(11), (std::vector<std::size_t>{0, 2, 4, 6, 8, 10}));
  EXPECT_EQ(map_tick_indices(8), (std::vector<std::size_t>{0, 1, 3, 4, 6, 7}));
  EXPECT_EQ(map_tick_indices(6), (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
  // 7 nodes: 1.2, 2.4, 3.6 and 4.8 round to 1, 2, 4 and 5.
  EXPECT_EQ(map_tick_indices(7), (std::vector<std::size_t>{0, 1, 2, 4, 5, 6}));
  EXPECT_EQ(map_tick_indices(1), (std::vector<std::size_t>{0}));
}

TEST(MapColourTest, TenBandsRunFromBlueToRedAndOneBandIsGreen) {
  const char* const expected[] = {"#355CF4", "#35A8F4", "#35F4F4", "#35F4A8", "#35F45C",
                                  "#5CF435", "#A8F435", "#F4F435", "#F4A835", "#F45C35"};
  for (int band = 0; band < 10; ++band) {
    const Rgb colour = band_colour(band, 10);
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
    EXPECT_EQ(std::string(text), expected[band]) << band;
  }
  EXPECT_EQ(band_colour(0, 1), (Rgb{0x35, 0xF4, 0x35}));
}

TEST(MapColourTest, BandsAreTenthsOfTheRangeAndValuesFallIntoTheFirstNotBelow) {
  const std::vector<double> edges = band_edges({0.0, 1.0});
  ASSERT_EQ(edges.size(), 11u);
  EXPECT_EQ(contour_levels({0.0, 1.0}).front(), 0.1);
  EXPECT_EQ(band_of(std::nullopt, edges), -1);
  EXPECT_EQ(band_of(-5.0, edges), 0);
  EXPECT_EQ(band_of(0.0, edges), 0);
  EXPECT_EQ(band_of(edges[3], edges), 2);
  EXPECT_EQ(band_of(0.95, edges), 9);
  EXPECT_EQ(band_of(7.0, edges), 9);
  EXPECT_TRUE(contour_levels({0.3, 0.3}).empty());
  EXPECT_EQ(band_edges({0.3, 0.3}), (std::vector<double>{0.3, 0.3}));
  EXPECT_EQ(band_of(0.3, band_edges({0.3, 0.3})), 0);
}

GuiHazardMap grid(std::vector<double> latitudes, std::vector<double> longitudes,
                  std::vector<std::vector<std::optional<double>>> values) {
  return {std::move(latitudes), std::move(longitudes), std::move(values), 1.0 / 475.0, 475.0, {}, {}};
}

TEST(MapFieldTest, InterpolatesBilinearlyWithNorthAtTheTop) {
  // Rows run south to north; v = 0 is the north edge.
  const GuiHazardMap map = grid({40.0, 41.0}, {30.0, 31.0}, {{0.0, 1.0}, {2.0, 3.0}});
  const MapField field(map);
  // The grid coordinate stays 1e-12 inside the last node, so the corners are reached to 1e-12.
  EXPECT_NEAR(*field.at(0.0, 0.0), 2.0, 1e-11);
  EXPECT_NEAR(*field.at(1.0, 1.0), 1.0, 1e-11);
  EXPECT_EQ(field.at(0.5, 0.5), 1.5);
  EXPECT_EQ(field.at(0.25, 1.0), 0.25);
  EXPECT_EQ(present_value_range(map)->max, 3.0);
}

TEST(MapFieldTest, CellsWithAbsentNodesTakeTheMeanOfThePresentOnes) {
  const GuiHazardMap map = grid({40.0, 41.0, 42.0}, {30.0, 31.0, 32.0},
                                {{0.3, std::nullopt, std::nullopt}, {0.6, 0.9, std::nullopt}, {0.1, 0.2, 0.4}});
  const MapField field(map);
  // South-west cell: 0.3, 0.6, 0.9 present, anywhere inside.
  EXPECT_NEAR(*field.at(0.1, 0.9), 0.6, 1e-15);
  EXPECT_NEAR(*field.at(0.4, 0.6), 0.6, 1e-15);
  // South-east cell: only 0.9 present.
  EXPECT_EQ(field.at(0.8, 0.8), 0.9);
  // A grid whose cell has no present node leaves the field absent there.
  const GuiHazardMap sparse =
      grid({40.0, 41.0}, {30.0, 31.0}, {{std::nullopt, std::nullopt}, {std::nullopt, std::nullopt}});
  EXPECT_EQ(MapField(sparse).at(0.5, 0.5), std::nullopt);
  EXPECT_EQ(present_value_range(sparse), std::nullopt);
}

TEST(MapFieldTest, ASingleRowIsReadWithoutInterpolation) {
  const GuiHazardMap map = grid({40.0}, {30.0, 31.0, 32.0}, {{0.1, 0.2, 0.4}});
  const MapField field(map);
  EXPECT_EQ(field.at(0.0, 0.3), 0.1);
  EXPECT_EQ(field.at(0.6, 0.3), 0.2);
  EXPECT_EQ(field.at(1.0, 0.3), 0.2);  // the last cell starts at the middle node
}

TEST(MarchingSquaresTest, MeshCoversTheRasterInFourPixelSteps) {
  EXPECT_EQ(mesh_positions(10, 4), (std::vector<double>{0, 4, 8, 9}));
  EXPECT_EQ(mesh_positions(9, 4), (std::vector<double>{0, 4, 8}));
  EXPECT_EQ(mesh_positions(2, 4), (std::vector<double>{0, 1}));
}

ContourMesh saddle_mesh() {
  // Corners top-left 1, top-right 0, bottom-right 1, bottom-left 0.
  return {{0, 4}, {0, 4}, {1.0, 0.0, 0.0, 1.0}};
}

void expect_segment(const Segment& segment, PlotPoint a, PlotPoint b) {
  EXPECT_NEAR(segment.a.x, a.x, 1e-12);
  EXPECT_NEAR(segment.a.y, a.y, 1e-12);
  EXPECT_NEAR(segment.b.x, b.x, 1e-12);
  EXPECT_NEAR(segment.b.y, b.y, 1e-12);
}

TEST(MarchingSquaresTest, SaddleJoinsCrossingsByTheCornerMean) {
  // Mean 0.5 at or above the level: top joins right, bottom joins left.
  const std::vector<Segment> high = contour_segments(saddle_mesh(), 0.5, {100, 10});
  ASSERT_EQ(high.size(), 2u);
  expect_segment(high[0], {102, 10}, {104, 12});
  expect_segment(high[1], {102, 14}, {100, 12});
  // Mean below the level: top joins left, right joins bottom.
  const std::vector<Segment> low = contour_segments(saddle_mesh(), 0.6, {0, 0});
  ASSERT_EQ(low.size(), 2u);
  expect_segment(low[0], {1.6, 0}, {0, 1.6});
  expect_segment(low[1], {4, 2.4}, {2.4, 4});
}

TEST(MarchingSquaresTest, ACornerOnTheLevelCountsOnceAndAnAbsentCornerStopsTheCell) {
  // Top-left equals the level: seen from the top and the left edge, kept once.
  const ContourMesh corner{{0, 4}, {0, 4}, {0.5, 1.0, 0.0, 1.0}};
  const std::vector<Segment> segments = contour_segments(corner, 0.5, {0, 0});
  ASSERT_EQ(segments.size(), 1u);
  expect_segment(segments[0], {0, 0}, {2, 4});

  const ContourMesh absent{{0, 4}, {0, 4}, {1.0, std::nullopt, 0.0, 1.0}};
  EXPECT_TRUE(contour_segments(absent, 0.5, {0, 0}).empty());
}

TEST(MarchingSquaresTest, LabelSitsOnALongSegmentNearTheCentreReadingLeftToRight) {
  const std::vector<Segment> segments{{{0, 0}, {2, 0}}, {{45, 55}, {55, 45}}, {{48, 50}, {50, 50}}};
  // The long diagonal beats the short segment as near the centre: 4 - 0.3 × 200 < 5 - 0.3 × 4.
  const Segment& chosen = label_segment(segments, {50, 48});
  EXPECT_EQ(chosen.a.x, 45);
  EXPECT_DOUBLE_EQ(label_angle_degrees(chosen), 45.0);
  EXPECT_DOUBLE_EQ(label_angle_degrees({{0, 0}, {-1, -1}}), -45.0);
  EXPECT_DOUBLE_EQ(label_angle_degrees({{0, 0}, {-1, 1}}), 45.0);
  EXPECT_DOUBLE_EQ(label_angle_degrees({{0, 0}, {0, 1}}), -90.0);
}

}  // namespace
}  // namespace velmora::gui
