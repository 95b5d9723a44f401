/*
 * Draws hazard curves, return-period curves, attenuation curves and hazard maps into real graphics
 * views and checks the resulting scenes: texts, pens, pixel positions and raster colours. A test
 * calls a draw or show function on the fixture's canvases, picks items out of the scene with the
 * small lookup helpers and compares them with coordinates worked out from the canvas size. Drawing
 * order matters, because several tests index the found items by it. The map tests extend the same
 * fixture with a larger first canvas and also read pixels back from the drawn image.
 */
#include "velmora/gui/solution/solution_plots.hpp"

#include <gtest/gtest.h>

#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <cmath>
#include <stdexcept>

#include "screenshots.hpp"
#include "velmora/gui/solution/map_rules.hpp"

namespace velmora::gui {
namespace {

// Pixel positions come from log10 and divisions: equal to well below a pixel.
constexpr double PX_TOLERANCE = 1e-9;

// Ascending order runs from the bottom of the stack upward, so items of equal depth come back in
// the order they were added; tests rely on this when they index curves, dots or rings. The cast
// compares Qt's item type exactly, so a simple text item is not found when QGraphicsTextItem is
// asked for. The view must already have a scene, so a draw call comes first.
template <typename Item>
std::vector<Item*> items_of(const QGraphicsView& view) {
  std::vector<Item*> found;
  for (QGraphicsItem* item : view.scene()->items(Qt::AscendingOrder)) {
    if (auto* typed = qgraphicsitem_cast<Item*>(item)) found.push_back(typed);
  }
  return found;
}

// Matches the whole text and returns a list, because one text can stand on both axes, as 10⁻¹ does
// on the hazard curve. No match gives an empty list, which tests use to show that a label is
// absent.
std::vector<QGraphicsSimpleTextItem*> texts_equal(const QGraphicsView& view, const QString& text) {
  std::vector<QGraphicsSimpleTextItem*> found;
  for (auto* item : items_of<QGraphicsSimpleTextItem>(view)) {
    if (item->text() == text) found.push_back(item);
  }
  return found;
}

// A missing or doubled label throws, which GoogleTest reports as a failure of the running test.
// The scene keeps the item, so the reference must not be used after the canvas is drawn again.
QGraphicsSimpleTextItem& text_item(const QGraphicsView& view, const QString& text) {
  const auto found = texts_equal(view, text);
  if (found.size() != 1) throw std::runtime_error("expected one text item " + text.toStdString());
  return *found.front();
}

// Both checks are non-fatal, so x and y are reported together when both are off.
void expect_point(QPointF actual, QPointF expected) {
  EXPECT_NEAR(actual.x(), expected.x(), PX_TOLERANCE);
  EXPECT_NEAR(actual.y(), expected.y(), PX_TOLERANCE);
}

// End points are compared in order: a line drawn from right to left does not match the same line
// given from left to right. Pen width and colour play no part.
bool has_line(const QGraphicsView& view, QLineF expected) {
  for (auto* item : items_of<QGraphicsLineItem>(view)) {
    const QLineF line = item->line();
    if (std::abs(line.x1() - expected.x1()) < PX_TOLERANCE && std::abs(line.y1() - expected.y1()) < PX_TOLERANCE &&
        std::abs(line.x2() - expected.x2()) < PX_TOLERANCE && std::abs(line.y2() - expected.y2()) < PX_TOLERANCE) {
      return true;
    }
  }
  return false;
}

// Size alone tells curve dots, markers and rings apart: radius 2, 3 and 5 in these tests. The
// width is compared exactly, which holds for whole radii, where 2 gives a width of 4 without
// rounding.
std::vector<QGraphicsEllipseItem*> circles_of_radius(const QGraphicsView& view, double radius) {
  std::vector<QGraphicsEllipseItem*> found;
  for (auto* item : items_of<QGraphicsEllipseItem>(view)) {
    if (item->rect().width() == 2 * radius) found.push_back(item);
  }
  return found;
}

// Two canvases whose viewports are exactly the given sizes.
class SolutionPlotsTest : public ::testing::Test {
 protected:
  // A frame or a scroll bar would take pixels from the viewport, and expected positions such as
  // the message centre (300, 150) are worked out from the full 600 × 300.
  void SetUp() override {
    for (QGraphicsView* view : {&hazard_, &return_period_}) {
      view->setFrameShape(QFrame::NoFrame);
      view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      view->resize(600, 300);
      view->show();
    }
  }

  // Both members have the same type, so swapping them would compile and send the drawings to the
  // wrong canvas.
  SolutionCanvases canvases() { return {hazard_, return_period_}; }

  QGraphicsView hazard_;
  QGraphicsView return_period_;
};

TEST_F(SolutionPlotsTest, HazardCurvePlacesTicksLabelsAndPointsOnLogAxes) {
  // A non-positive pair is left out of the curve.
  draw_hazard_curve(hazard_, {0.01, 0.1, 1.0, 2.0}, {1e-1, 1e-2, 1e-4, 0.0});
  // Box 76..572 × 28..250; log ranges [-2.05, 0.05] and [-4.12, -0.88] after widening.
  const auto x_of = [](double value) { return 76 + (std::log10(value) + 2.05) / 2.1 * 496; };
  // Scene y grows downward, so the scaled logarithm is subtracted from the bottom edge: 1e-2 lands
  // at 250 − 2.12 / 3.24 × 222 ≈ 104.7. The level range −2…0 is widened by 0.05 at both ends and
  // the rate range −4…−1 by 0.12. On the level axis 0.1 is then the exact middle, 76 + 1.05 / 2.1
  // × 496 = 324.
  const auto y_of = [](double value) { return 250 - (std::log10(value) + 4.12) / 3.24 * 222; };

  // The value 0.1 is both a level and a rate. The horizontal axis is labelled first, so index 0 is
  // its label and index 1 that of the vertical axis.
  const auto tenths = texts_equal(hazard_, "10⁻¹");
  ASSERT_EQ(tenths.size(), 2u);  // one on each axis
  const QRectF x_label = tenths[0]->sceneBoundingRect();
  expect_point({x_label.center().x(), x_label.top()}, {x_of(0.1), 250 + 17});
  const QRectF y_label = tenths[1]->sceneBoundingRect();
  expect_point({y_label.right(), y_label.center().y()}, {76 - 9, y_of(0.1)});
  EXPECT_EQ(texts_equal(hazard_, "10⁰").size(), 1u);   // levels only
  EXPECT_EQ(texts_equal(hazard_, "10⁻⁴").size(), 1u);  // rates only
  // Ten lies beyond the right end of the level axis, which is 10^0.05 ≈ 1.12, and far above the
  // rates.
  EXPECT_EQ(texts_equal(hazard_, "10¹").size(), 0u);

  EXPECT_TRUE(has_line(hazard_, {x_of(0.1), 250, x_of(0.1), 257}));  // labelled: 7 px
  EXPECT_TRUE(has_line(hazard_, {x_of(0.2), 250, x_of(0.2), 253}));  // 3 px
  EXPECT_TRUE(has_line(hazard_, {76, y_of(3e-3), 73, y_of(3e-3)}));
  // The axis lines start at the lower left corner; has_line would miss them if they were drawn the
  // other way.
  EXPECT_TRUE(has_line(hazard_, {76, 250, 572, 250}));
  EXPECT_TRUE(has_line(hazard_, {76, 250, 76, 28}));

  const auto dots = circles_of_radius(hazard_, 2);
  // Four pairs went in, but the last rate is 0 and has no logarithm, so three dots remain.
  ASSERT_EQ(dots.size(), 3u);
  expect_point(dots[1]->rect().center(), {x_of(0.1), y_of(1e-2)});
  ASSERT_EQ(items_of<QGraphicsPathItem>(hazard_).size(), 1u);
  EXPECT_EQ(items_of<QGraphicsPathItem>(hazard_)[0]->pen().widthF(), 2.0);

  // Axis titles are centred on the plot box, not on the canvas: (76 + 572) / 2 = 324 and (28 +
  // 250) / 2 = 139.
  expect_point(text_item(hazard_, "PGA / SA (g)").sceneBoundingRect().center(), {324, 283});
  QGraphicsSimpleTextItem& y_title = text_item(hazard_, "Annual exceedance rate");
  EXPECT_EQ(y_title.rotation(), -90.0);
  expect_point(y_title.sceneBoundingRect().center(), {16, 139});
  test::save_screenshot(hazard_, "solution_hazard_curve");
}

TEST_F(SolutionPlotsTest, CurvesWithoutTwoPositivePointsShowOnlyAMessage) {
  // With no positive rate there is nothing to put on a log axis. The scene must hold the message
  // and nothing else, which also rules out leftover axes and ticks.
  draw_hazard_curve(hazard_, {0.1, 0.2, 0.3}, {0.0, 0.0, 0.0});
  ASSERT_EQ(hazard_.scene()->items().size(), 1);
  expect_point(text_item(hazard_, "Not enough positive hazard-curve points.").sceneBoundingRect().center(), {300, 150});

  // One positive pair is still too few, since a curve needs two points.
  draw_return_period_curve(return_period_, {}, {0.1, 0.2}, {1e-2, 0.0}, "Site A", "PGA");
  ASSERT_EQ(return_period_.scene()->items().size(), 1);
  EXPECT_EQ(texts_equal(return_period_, "Not enough positive hazard-curve results.").size(), 1u);

  // Every return period beyond the display limit of 10⁶ years.
  draw_return_period_curve(return_period_, {}, {0.1, 0.2}, {1e-7, 1e-8}, "Site A", "PGA");
  // Rates 1e-7 and 1e-8 mean 10⁷ and 10⁸ years. Both pairs are positive, so the reason shown
  // differs from the one above. A count of one also proves that the earlier message was removed.
  ASSERT_EQ(return_period_.scene()->items().size(), 1);
  EXPECT_EQ(texts_equal(return_period_, "Return-period results lie above the 10^6 yr display limit.").size(), 1u);
}

TEST_F(SolutionPlotsTest, ACanvasNotLaidOutYetIsDrawnAtTheDefaultSize) {
  // 20 px or less counts as not laid out for a line plot, 50 px or less for the map.
  hazard_.resize(20, 300);
  // One side at the limit is enough: the height of 300 would be usable, yet the whole scene falls
  // back to 560 × 250 and the message is centred there, at (280, 125).
  draw_hazard_curve(hazard_, {}, {});
  EXPECT_EQ(hazard_.sceneRect(), QRectF(0, 0, 560, 250));
  expect_point(text_item(hazard_, "Not enough positive hazard-curve points.").sceneBoundingRect().center(), {280, 125});

  hazard_.resize(50, 600);
  // A single node without a value is enough, because just the scene size is checked. Widths 50 and
  // 51 stand on the two sides of the limit: the first gives the default size, the second is used
  // as it is.
  show_hazard_map(canvases(), {{40.0}, {30.0}, {{std::nullopt}}, 1e-3, 1e3, {}, {}}, "MODEL 4");
  EXPECT_EQ(hazard_.sceneRect(), QRectF(0, 0, 900, 560));
  hazard_.resize(51, 600);
  show_hazard_map(canvases(), {{40.0}, {30.0}, {{std::nullopt}}, 1e-3, 1e3, {}, {}}, "MODEL 4");
  EXPECT_EQ(hazard_.sceneRect(), QRectF(0, 0, 51, 600));
}

TEST_F(SolutionPlotsTest, ReturnPeriodCurveCallsOutTheReferencePeriods) {
  // An entry holds period, rate and intensity. The 5000-year entry has no intensity and the
  // 10⁷-year entry lies outside the axis, so four of the six get a marker.
  const std::vector<GuiReturnPeriodResult> results{
      {50.0, 1 / 50.0, 0.05},     {475.0, 1 / 475.0, 0.18},           {975.0, 1 / 975.0, 0.25},
      {2475.0, 1 / 2475.0, 0.35}, {5000.0, 1 / 5000.0, std::nullopt}, {1e7, 1e-7, 0.9}};
  draw_return_period_curve(return_period_, results, {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0},
                           {0.1, 0.03, 0.01, 3e-3, 8e-4, 1e-4, 1e-5}, "", "PGA");
  // Seven pairs go in and 30 dots come out: the dots mark resampled display points, not the input.
  // The rates 0.1 and 1e-5 put the ends of the axis at 10 and 10⁵ years.
  EXPECT_EQ(circles_of_radius(return_period_, 2).size(), 30u);
  // Markers for the present intensities inside 10…10⁵ years; rings for the reference periods.
  EXPECT_EQ(circles_of_radius(return_period_, 3).size(), 4u);
  // The rings come back in drawing order, which must follow the order of the callouts table below,
  // since both are indexed by k.
  const auto rings = circles_of_radius(return_period_, 5);
  ASSERT_EQ(rings.size(), 3u);

  // The members go left, right, top, bottom.
  const PlotBox box{82, 570, 34, 242};
  const struct {
    QString text;
    double period;
    bool up;
    bool left;
  } callouts[] = {{"475 yr — 0.18 g", 475, true, true},
                  {"975 yr — 0.25 g", 975, false, false},
                  {"2475 yr — 0.35 g", 2475, true, false}};
  for (int k = 0; k < 3; ++k) {
    const QPointF ring = rings[static_cast<std::size_t>(k)]->rect().center();
    const QRectF text = text_item(return_period_, callouts[k].text).sceneBoundingRect();
    // The corner is the one facing the ring. A callout up and to the left, as for 475 years, is
    // held by its bottom right corner; one down and to the right, as for 975 years, by its top
    // left corner.
    const QPointF corner{callouts[k].left ? text.right() : text.left(), callouts[k].up ? text.bottom() : text.top()};
    // The expected place comes from the layout rule itself, so this test checks that the drawing
    // follows the rule and does not repeat its offsets.
    const Callout expected = place_callout({ring.x(), ring.y()}, callouts[k].period, k, box);
    const QRectF inside(box.left, box.top, box.right - box.left, box.bottom - box.top);
    // Where the rule's place keeps the text inside the axes it stands there; otherwise it is moved in.
    const QRectF at_rule = text.translated(expected.text.x - corner.x(), expected.text.y - corner.y());
    // The text is shifted to where the rule would put it, and the exact position is required when
    // it fits there with 2 px to spare. Near the border the drawing may have moved the text, so
    // just the two checks below apply.
    if (inside.adjusted(2, 2, -2, -2).contains(at_rule)) expect_point(corner, {expected.text.x, expected.text.y});
    EXPECT_TRUE(inside.contains(text)) << k;
    // Moving a text inside the axes must not carry it to the other side of its ring.
    EXPECT_EQ(corner.y() < ring.y(), callouts[k].up) << k;
  }
  EXPECT_EQ(text_item(return_period_, callouts[0].text).font().pointSize(), 9);
  EXPECT_TRUE(text_item(return_period_, callouts[0].text).font().bold());

  // The heading is centred on the canvas, at 300, while the axis title is centred on the box, at
  // (82 + 570) / 2 = 326.
  expect_point(text_item(return_period_, "Site — PGA vs Return Period").sceneBoundingRect().center(), {300, 14});
  expect_point(text_item(return_period_, "Return period (yr)").sceneBoundingRect().center(), {326, 282});
  EXPECT_EQ(text_item(return_period_, "PGA (g)").rotation(), -90.0);
  test::save_screenshot(return_period_, "solution_return_period_curve");
}

TEST_F(SolutionPlotsTest, ReturnPeriodAxisStopsAtAMillionYears) {
  // The rates stand for 10², 10⁵ and 10⁷ years. The limit of 10⁶ falls between the last two, so
  // the curve has to be cut inside a segment and not merely lose a point.
  draw_return_period_curve(return_period_, {}, {0.1, 1.0, 2.0}, {1e-2, 1e-5, 1e-7}, "Site A", "SA");
  const auto dots = circles_of_radius(return_period_, 2);
  ASSERT_EQ(dots.size(), 30u);
  // The last display point is 10⁶ years exactly, under the axis's last labelled tick.
  const QRectF label = text_item(return_period_, "10⁶").sceneBoundingRect();
  EXPECT_NEAR(dots.back()->rect().center().x(), label.center().x(), PX_TOLERANCE);
  EXPECT_TRUE(texts_equal(return_period_, "10⁷").empty());
}

// The magnitudes are deliberately out of order, 6, 5, 7, so that the tests can see the drawing
// sort them. Each curve has one PGA value per distance, and M8 is listed as omitted because it
// lies above the domain's upper magnitude of 7.4.
GmpeAttenuationCurves attenuation_fixture() {
  return {{5, 10, 20, 50, 100, 200},
          {{6.0, {0.3, 0.25, 0.18, 0.1, 0.05, 0.02}},
           {5.0, {0.2, 0.15, 0.1, 0.05, 0.02, 0.008}},
           {7.0, {0.45, 0.4, 0.3, 0.2, 0.1, 0.05}}},
          {0.0, 200.0, 4.0, 7.4, "Epicentral distance"},
          {8.0}};
}

TEST_F(SolutionPlotsTest, Model1DrawsDashedCurvesAndDescribesTheDomain) {
  const QString details = show_model1(canvases(), attenuation_fixture(), {"KayabaliBeyaz2011Revised", "760", "0"});
  // The published range comes from the domain and starts at 0 km, while the plotted range comes
  // from the distances and starts at 5 km.
  EXPECT_EQ(details,
            "MODEL 1 — GMPE Attenuation\nGMPE: KayabaliBeyaz2011Revised\nVs30: 760 m/s\nRake: 0°\n"
            "Published Epicentral distance: 0–200 km\nPublished magnitude range: 4–7.4\n"
            "Plotted distance range: 5–200 km\nMedian PGA shown.\n"
            "Omitted requested magnitudes (outside applicability): M8");
  // The second canvas carries just a note, centred on (280, 110) and not on the viewport's middle
  // (300, 150).
  expect_point(text_item(return_period_, "MODEL 1 uses the upper plot.\nPlotted curves: M5, M6, M7\nOmitted: M8")
                   .sceneBoundingRect()
                   .center(),
               {280, 110});

  // Box 80..570 × 32..248; the distance axis spans 5…200 km exactly.
  const auto curves = items_of<QGraphicsPathItem>(hazard_);
  ASSERT_EQ(curves.size(), 3u);
  EXPECT_EQ(curves[0]->pen().style(), Qt::SolidLine);
  EXPECT_EQ(curves[1]->pen().dashPattern(), (QList<qreal>{3, 1}));  // 6 and 2 px at width 2
  // Qt counts dash lengths in pen widths, so this is 2 px on and 2 px off.
  EXPECT_EQ(curves[2]->pen().dashPattern(), (QList<qreal>{1, 1}));
  // The expected y is the actual one, so these two checks test x alone: the first distance sits on
  // the left edge and the sixth on the right edge, with no widening of the range.
  expect_point(curves[0]->path().elementAt(0), {80, curves[0]->path().elementAt(0).y});
  expect_point(curves[0]->path().elementAt(5), {570, curves[0]->path().elementAt(5).y});
  // Curves, dashes and labels go by ascending magnitude whatever the order of the result.
  expect_point(text_item(hazard_, "M=5").sceneBoundingRect().topRight(), {562, 32});
  // Labels are stacked 18 px apart and end 8 px inside the right edge of the box.
  expect_point(text_item(hazard_, "M=6").sceneBoundingRect().topRight(), {562, 50});
  EXPECT_GT(curves[0]->path().elementAt(0).y, curves[1]->path().elementAt(0).y);  // M5 lies below M6
  const QRectF ten_km = text_item(hazard_, "10¹").sceneBoundingRect();
  // The position is the share of the log range from 5 to 200 km: 0.301 / 1.602 × 490 ≈ 92, so 10
  // km stands near x = 172.
  expect_point({ten_km.center().x(), ten_km.top()}, {80 + (1 - std::log10(5.0)) / std::log10(40.0) * 490, 266});
  EXPECT_TRUE(has_line(hazard_, {80, 248, 80, 248 + 3}));  // 5 km, first distance, gets its tick
  EXPECT_EQ(texts_equal(hazard_, "KayabaliBeyaz2011Revised — Median PGA vs Distance").size(), 1u);
  EXPECT_EQ(texts_equal(hazard_, "Distance (km)").size(), 1u);
  test::save_screenshot(hazard_, "solution_model1_attenuation");
}

TEST_F(SolutionPlotsTest, Model1WithoutCurvesExplainsWhyAndDrawsNoAxes) {
  const GmpeAttenuationCurves none{{5, 10}, {}, {0.0, 150.0, 5.0, 7.5, "Joyner-Boore distance"}, {5, 6, 7, 8}};
  const QString details = show_model1(canvases(), none, {"GulkanKalkan2002", "400", "0"});
  EXPECT_EQ(details,
            "MODEL 1 — No scientifically valid requested magnitude curve.\n"
            "No M=5, 6, 7, or 8 curve is inside the encoded published applicability domain.");
  // The explanation is a QGraphicsTextItem, a different item type from the axis labels and titles,
  // so this lookup finds it alone.
  const auto blocks = items_of<QGraphicsTextItem>(hazard_);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0]->toPlainText(),
            "GulkanKalkan2002\n\nNo M=5, 6, 7, or 8 curve is inside the encoded published applicability domain.\n"
            "Published Joyner-Boore distance: 0–150 km; Mw 5–7.5\n\nVelmora will not extrapolate this GMPE.");
  expect_point(blocks[0]->sceneBoundingRect().center(), {300, 120});
  EXPECT_EQ(texts_equal(return_period_, "Requested M5–M8 curves omitted.\nNo extrapolation performed.").size(), 1u);
}

TEST_F(SolutionPlotsTest, Model1WithoutALogRangeRefusesAndKeepsThePreviousDrawing) {
  draw_hazard_curve(hazard_, {0.01, 0.1}, {1e-1, 1e-2});
  // The item count stands for the earlier drawing: it would change if the canvas were cleared
  // before the input is checked.
  const auto before = hazard_.scene()->items().size();
  struct Case {
    const char* name;
    GmpeAttenuationCurves curves;
  };
  // One distance gives a log axis of zero width, and a PGA of 0 has no logarithm. Both must be
  // refused with the same message.
  const Case cases[] = {
      {"single distance", {{10}, {{5.0, {0.1}}}, {0, 200, 4.0, 7.4, "Rjb"}, {}}},
      {"no positive value", {{10, 20}, {{5.0, {0.0, 0.0}}}, {0, 200, 4.0, 7.4, "Rjb"}, {}}},
  };
  for (const Case& c : cases) {
    try {
      show_model1(canvases(), c.curves, {"User", "760", "0"});
      // Reached when nothing was thrown. An exception of another type is not caught here and ends
      // the whole test.
      ADD_FAILURE() << c.name;
    } catch (const std::invalid_argument& error) {
      EXPECT_STREQ(error.what(), "MODEL 1 needs at least two distances with positive PGA to draw a log axis.");
    }
    EXPECT_EQ(hazard_.scene()->items().size(), before) << c.name;
  }
}

class HazardMapPlotTest : public SolutionPlotsTest {
 protected:
  void SetUp() override {
    SolutionPlotsTest::SetUp();
    // Must follow the base SetUp, which sets 600 × 300. The map tests expect positions for 900 ×
    // 560.
    hazard_.resize(900, 560);
  }

  // Three latitudes by four longitudes give 2 × 3 cells, and a value is found by row (latitude),
  // then column (longitude). The absent node at 41.0, 29.5 touches two cells in the north.
  static GuiHazardMap map_fixture() {
    // Rows south to north; the north row misses its second node.
    return {{40.0, 40.5, 41.0},
            {29.0, 29.5, 30.0, 30.5},
            {{0.1, 0.2, 0.3, 0.4}, {0.2, 0.3, 0.4, 0.5}, {0.3, std::nullopt, 0.5, 0.6}},
            1.0 / 475.0,
            475.0,
            {},
            {},
            "PGA",
            {},
            "AkkarCagnan2010"};
  }

  // Row 0 of the image is the northern edge, although row 0 of the values is the southernmost
  // latitude; a pixel at height − 1 therefore lies in the south.
  QImage raster() const {
    const auto pixmaps = items_of<QGraphicsPixmapItem>(hazard_);
    if (pixmaps.size() != 1) throw std::runtime_error("expected one raster image");
    return pixmaps[0]->pixmap().toImage();
  }

  // Iso lines are recognised by their pen colour, so a new colour in the drawing has to be changed
  // here too. Otherwise the test that expects no iso lines would pass without finding what it
  // looks for.
  std::vector<QGraphicsLineItem*> iso_lines() const {
    std::vector<QGraphicsLineItem*> lines;
    for (auto* line : items_of<QGraphicsLineItem>(hazard_)) {
      if (line->pen().color() == QColor(0x20, 0x20, 0x20)) lines.push_back(line);
    }
    return lines;
  }
};

TEST_F(HazardMapPlotTest, MapShowsBandsIsoLinesTicksAndDetails) {
  const GuiHazardMap map = map_fixture();
  const QString details = show_hazard_map(canvases(), map, "MODEL 4 — Return-Period Hazard Map");
  EXPECT_EQ(details,
            "MODEL 4 — Return-Period Hazard Map — PGA\nGMPE: AkkarCagnan2010\nIntensity measure: PGA\n"
            "Grid: 3 × 4 nodes\nReturn period: 475 yr\nPGA range: 0.1–0.6 g");
  EXPECT_TRUE(return_period_.scene()->items().isEmpty());

  // The map gets the canvas width less 110 px, which leaves room on the right for the legend.
  const PlotBox box = map_plot_box(geographic_plot_ratio(map.longitudes, map.latitudes), 900 - 110, 560);
  const auto pixmaps = items_of<QGraphicsPixmapItem>(hazard_);
  ASSERT_EQ(pixmaps.size(), 1u);
  expect_point(pixmaps[0]->pos(), {box.left, box.top});
  const QImage image = raster();
  EXPECT_EQ(image.width(), static_cast<int>(std::nearbyint(box.right - box.left)));
  EXPECT_EQ(image.height(), 468);
  // The north-west cell misses a node: flat in the band of the mean of 0.2, 0.3 and 0.3 (band 3).
  for (const QPoint pixel : {QPoint(0, 0), QPoint(100, 10), QPoint(170, 220)}) {
    // The pixels lie far apart within the cell, so interpolating between its nodes would show as
    // different colours. The mean is 0.8 / 3 ≈ 0.267, one third of the way from 0.1 to 0.6.
    EXPECT_EQ(image.pixelColor(pixel).name(QColor::HexRgb).toUpper(), "#35F4A8") << pixel.x() << "," << pixel.y();
  }
  // The south-west corner node 0.1 is the lowest band, the north-east one 0.6 the highest.
  EXPECT_EQ(image.pixelColor(0, image.height() - 1).name().toUpper(), "#355CF4");
  EXPECT_EQ(image.pixelColor(image.width() - 1, 0).name().toUpper(), "#F45C35");

  EXPECT_FALSE(iso_lines().empty());
  for (const QString label : {"0.15 g", "0.35 g", "0.55 g"}) {
    QGraphicsSimpleTextItem& item = text_item(hazard_, label);
    EXPECT_EQ(item.font().family(), "Segoe UI");
    EXPECT_TRUE(item.font().bold());
    EXPECT_EQ(item.brush().color(), QColor(0x11, 0x11, 0x11));
    // Labels may be turned along their line, but within a quarter turn either way they do not
    // stand upside down.
    EXPECT_LE(std::abs(item.rotation()), 90.0);
  }
  const auto frames = items_of<QGraphicsRectItem>(hazard_);
  const QRectF plot_rect(box.left, box.top, box.right - box.left, box.bottom - box.top);
  // Other rectangles may be in the scene, so the frame is picked by its geometry and colour
  // together.
  EXPECT_EQ(std::count_if(frames.begin(), frames.end(),
                          [&](QGraphicsRectItem* frame) {
                            return frame->rect() == plot_rect && frame->pen().color() == QColor(0x33, 0x33, 0x33);
                          }),
            1);
  // The colour legend right of the map names the measure and its unit; no label overlaps another.
  EXPECT_GT(text_item(hazard_, "PGA (g)").sceneBoundingRect().left(), box.right);
  std::vector<QRectF> labels;
  for (auto* text : items_of<QGraphicsSimpleTextItem>(hazard_)) {
    // The ending includes the space, so "0.15 g" is taken and the legend title "PGA (g)" is not.
    // For a turned label the bounding rectangle is larger than the text, which makes the overlap
    // check stricter.
    if (text->text().endsWith(" g")) labels.push_back(text->sceneBoundingRect());
  }
  for (std::size_t i = 0; i < labels.size(); ++i) {
    for (std::size_t j = i + 1; j < labels.size(); ++j) EXPECT_FALSE(labels[i].intersects(labels[j])) << i << "," << j;
  }

  const QRectF west = text_item(hazard_, "29.00°").sceneBoundingRect();
  // The outer nodes lie exactly on the box edges: the westernmost label is centred under the left
  // edge, and the northernmost one is level with the top.
  expect_point({west.center().x(), west.top()}, {box.left, box.bottom + 7});
  const QRectF east = text_item(hazard_, "30.50°").sceneBoundingRect();
  EXPECT_NEAR(east.center().x(), box.right, PX_TOLERANCE);
  const QRectF north = text_item(hazard_, "41.00°").sceneBoundingRect();
  expect_point({north.right(), north.center().y()}, {box.left - 7, box.top});
  EXPECT_TRUE(has_line(hazard_, {box.left, box.bottom, box.left, box.bottom + 4}));
  EXPECT_TRUE(has_line(hazard_, {box.left, box.top, box.left - 4, box.top}));
  EXPECT_EQ(text_item(hazard_, "Latitude").rotation(), -90.0);
  expect_point(text_item(hazard_, "Longitude").sceneBoundingRect().center(), {(box.left + box.right) / 2, 547});
  test::save_screenshot(hazard_, "solution_hazard_map");
}

TEST_F(HazardMapPlotTest, ProbabilityMapDetailsNameExposureAndProbability) {
  GuiHazardMap map = map_fixture();
  map.probability = 0.1;
  map.exposure_years = 50.0;
  // The three numbers agree: −50 / ln(1 − 0.1) ≈ 474.56 years. The extra digits show that the
  // details text rounds to 474.561.
  map.return_period_years = 474.5607;
  EXPECT_EQ(show_hazard_map(canvases(), map, "MODEL 3 — Probability-Based Hazard Map"),
            "MODEL 3 — Probability-Based Hazard Map — PGA\nGMPE: AkkarCagnan2010\nIntensity measure: PGA\n"
            "Grid: 3 × 4 nodes\nReturn period: 474.561 yr\nExposure: 50 yr\nExceedance probability: 10%\n"
            "PGA range: 0.1–0.6 g");
}

TEST_F(HazardMapPlotTest, EqualValuesAreOneGreenBandAndAbsentValuesOnlyAMessage) {
  GuiHazardMap flat = map_fixture();
  // Equal values make a range of zero width, which cannot be divided into bands. The absent node
  // changes nothing, as the mean of its neighbours is also 0.3.
  flat.values_g = {{0.3, 0.3, 0.3, 0.3}, {0.3, 0.3, 0.3, 0.3}, {0.3, std::nullopt, 0.3, 0.3}};
  show_hazard_map(canvases(), flat, "MODEL 4 — Return-Period Hazard Map");
  EXPECT_EQ(raster().pixelColor(10, 10).name().toUpper(), "#35F435");
  EXPECT_TRUE(iso_lines().empty());

  GuiHazardMap empty = map_fixture();
  empty.values_g = {{std::nullopt, std::nullopt, std::nullopt, std::nullopt},
                    {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
                    {std::nullopt, std::nullopt, std::nullopt, std::nullopt}};
  const QString details = show_hazard_map(canvases(), empty, "MODEL 4 — Return-Period Hazard Map");
  ASSERT_EQ(hazard_.scene()->items().size(), 1);
  expect_point(text_item(hazard_, "No map values within computed hazard range.").sceneBoundingRect().center(),
               {450, 280});
  // Without values there is no range to report, so the text ends after the return period.
  EXPECT_EQ(details,
            "MODEL 4 — Return-Period Hazard Map — PGA\nGMPE: AkkarCagnan2010\nIntensity measure: PGA\n"
            "Grid: 3 × 4 nodes\nReturn period: 475 yr");
}

TEST_F(HazardMapPlotTest, ACellWithoutNodesStaysWhiteAndGetsNoIsoLines) {
  // The north-east cell has no node at all.
  const GuiHazardMap map{{40.0, 41.0, 42.0},
                         {30.0, 31.0, 32.0},
                         {{0.1, 0.2, 0.3}, {0.2, std::nullopt, std::nullopt}, {0.3, std::nullopt, std::nullopt}},
                         1.0 / 475.0,
                         475.0,
                         {},
                         {}};
  show_hazard_map(canvases(), map, "MODEL 4 — Return-Period Hazard Map");
  const QImage image = raster();
  EXPECT_EQ(image.pixelColor(image.width() - 1, 0), QColor(Qt::white));
  // Three quarters across and one quarter down is the middle of the north-east cell; the pixel
  // before it is the cell's outer corner.
  EXPECT_EQ(image.pixelColor(image.width() * 3 / 4, image.height() / 4), QColor(Qt::white));
  const PlotBox box = map_plot_box(geographic_plot_ratio(map.longitudes, map.latitudes), 900 - 110, 560);
  // The rectangle is pulled in by 1 px at the two edges shared with other cells, so iso lines that
  // end on those edges do not count as inside.
  const QRectF north_east((box.left + box.right) / 2 + 1, box.top, (box.right - box.left) / 2,
                          (box.bottom - box.top) / 2 - 1);
  // Without this check the loop would pass on a map that has no iso lines at all.
  ASSERT_FALSE(iso_lines().empty());
  for (const QGraphicsLineItem* line : iso_lines()) {
    EXPECT_FALSE(north_east.contains(line->line().p1()) && north_east.contains(line->line().p2()));
  }
}

}  // namespace
}  // namespace velmora::gui
