/*
 * Draws the line plots of the result canvases on logarithmic axes: annual rate against intensity,
 * intensity against return period, and the MODEL 1 median PGA against distance. Each plot opens
 * its canvas through the shared begin step, reduces its data to plottable points, fixes a pixel
 * box and log ranges in a LogAxes, then adds axes, curves and titles through that one mapping.
 * Data that cannot span a plot leaves a text on the canvas, except that MODEL 1 throws when its
 * curves lack two distinct distances. Nothing is kept between calls, and the MODEL 1 entry point
 * also returns the text for the details pane.
 */
#include "velmora/gui/solution/solution_plots.hpp"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QStringList>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "velmora/gui/solution/canvas_items.hpp"
#include "velmora/gui/solution/plot_rules.hpp"

namespace velmora::gui {
namespace {

// A line canvas that is not laid out yet (at most this many pixels across) is drawn at 560 × 250.
constexpr double LINE_CANVAS_NOT_LAID_OUT_PX = 20.0;
constexpr double LINE_CANVAS_WIDTH = 560.0;
constexpr double LINE_CANVAS_HEIGHT = 250.0;
// Where the rotated y-axis titles sit.
constexpr double Y_TITLE_X_PX = 16.0;
// Height of the centre of a plot title. The two plots with a title start their boxes at 34 and 32
// px, which leaves this strip free; the hazard curve has no title and starts at 28.
constexpr double TITLE_Y_PX = 14.0;
// The MODEL 1 texts that stand in for a plot.
constexpr PlotPoint MODEL1_MESSAGE_AT{300.0, 120.0};
// Both positions are fixed pixels, so these texts do not follow the canvas size; 280 is the middle
// of the 560 px fallback width.
constexpr PlotPoint MODEL1_NOTE_AT{280.0, 110.0};

QString text_of(const std::string& text) { return QString::fromStdString(text); }

// Every drawing in these functions starts here, so all of them share one fallback size and the box
// arithmetic that follows can rely on the returned width and height.
Canvas begin_line_drawing(QGraphicsView& view) {
  return begin_drawing(view, LINE_CANVAS_NOT_LAID_OUT_PX, LINE_CANVAS_WIDTH, LINE_CANVAS_HEIGHT);
}

PlotPoint canvas_centre(const Canvas& canvas) { return {canvas.width / 2.0, canvas.height / 2.0}; }

// Whether a power of ten carries its label at this stride.
bool labelled(const LogTick& tick, int stride) { return tick.mantissa == 1 && tick.power % stride == 0; }

// The two axis lines, the ticks and the labels of the powers of ten, thinned to every second,
// third … power where a decade is too short for its label.
void draw_log_axes(QGraphicsScene& scene, const LogAxes& axes, const std::vector<LogTick>& x_ticks,
                   const std::vector<LogTick>& y_ticks, double x_label_gap_px) {
  const PlotBox& box = axes.box;
  const QPen pen = line_pen(1.0);
  add_line(scene, {box.left, box.bottom}, {box.right, box.bottom}, pen);
  add_line(scene, {box.left, box.bottom}, {box.left, box.top}, pen);
  const auto length = [](const LogTick& tick) { return tick.mantissa == 1 ? MAJOR_TICK_PX : MINOR_TICK_PX; };
  const QFontMetricsF metrics{QFont()};
  // An exponent with a minus sign and two wide digits stands in for the widest label, so the x
  // stride does not depend on which powers are on the axis.
  const double widest_label = metrics.horizontalAdvance(text_of(pow10_label(-88)));
  // The ranges are in log10 units, so this quotient is pixels per decade: a box from 76 to 532
  // over four decades gives 456 / 4 = 114 px. The 1e-9 floor prevents a division by zero on an
  // axis of no length.
  const int x_stride = label_stride((box.right - box.left) / std::max(1e-9, axes.x.max - axes.x.min), widest_label);
  // Labels on the y axis are stacked, so it is their height, not their width, that must fit into a
  // decade.
  const int y_stride = label_stride((box.bottom - box.top) / std::max(1e-9, axes.y.max - axes.y.min), metrics.height());
  for (const LogTick& tick : x_ticks) {
    const double x = axes.x_px(tick.value);
    // Scene y grows downwards, so adding the length points the tick out of the box; the y axis
    // subtracts it from x for the same effect.
    add_line(scene, {x, box.bottom}, {x, box.bottom + length(tick)}, pen);
    if (labelled(tick, x_stride)) {
      add_text(scene, text_of(pow10_label(tick.power)), {x, box.bottom + x_label_gap_px}, Anchor::north);
    }
  }
  for (const LogTick& tick : y_ticks) {
    const double y = axes.y_px(tick.value);
    add_line(scene, {box.left, y}, {box.left - length(tick), y}, pen);
    if (labelled(tick, y_stride)) {
      add_text(scene, text_of(pow10_label(tick.power)), {box.left - Y_LABEL_GAP_PX, y}, Anchor::east);
    }
  }
}

// The points as dots of radius 2 joined by a line of width 2.
void draw_point_curve(QGraphicsScene& scene, const LogAxes& axes, const std::vector<PlotPoint>& points) {
  // The line joins the points in the order given, so callers must pass them sorted along the
  // curve. The values are data values; the axes turn them into pixels here.
  std::vector<PlotPoint> pixels;
  for (const PlotPoint& point : points) {
    pixels.push_back({axes.x_px(point.x), axes.y_px(point.y)});
    add_dot(scene, pixels.back(), 2.0);
  }
  add_polyline(scene, pixels, line_pen(2.0));
}

// Titles are centred on the plot box, not on the canvas, because the left margin is wider than the
// right one. The caller chooses the height of the x title to suit its own bottom margin.
void add_axis_titles(const Canvas& canvas, const PlotBox& box, const QString& x_title, double x_title_y,
                     const QString& y_title) {
  add_text(canvas.scene, x_title, {(box.left + box.right) / 2.0, x_title_y}, Anchor::center);
  add_text(canvas.scene, y_title, {Y_TITLE_X_PX, (box.top + box.bottom) / 2.0}, Anchor::center, {}, Qt::black, 90.0);
}

std::vector<double> xs_of(const std::vector<PlotPoint>& points) {
  std::vector<double> xs;
  xs.reserve(points.size());
  for (const PlotPoint& point : points) xs.push_back(point.x);
  return xs;
}

std::vector<double> ys_of(const std::vector<PlotPoint>& points) {
  std::vector<double> ys;
  ys.reserve(points.size());
  for (const PlotPoint& point : points) ys.push_back(point.y);
  return ys;
}

// Picks the corner of the text that is pinned to the callout point, so that the text grows away
// from its marker: a callout up and to the left is held by its south-east corner.
Anchor callout_text_anchor(const Callout& callout) {
  if (callout.up) return callout.left ? Anchor::south_east : Anchor::south_west;
  return callout.left ? Anchor::north_east : Anchor::north_west;
}

// The callout's text moved, if need be, so that all of it lies inside the plot box.
void keep_inside(QGraphicsSimpleTextItem& text, const PlotBox& box) {
  constexpr double INSET_PX = 2.0;
  // The scene rectangle already includes the item's position, so it can be compared directly with
  // the box.
  const QRectF rect = text.sceneBoundingRect();
  double dx = 0.0;
  double dy = 0.0;
  if (rect.right() > box.right - INSET_PX) dx = box.right - INSET_PX - rect.right();
  // The left edge is tested after the shift from the right edge and overrides it, so a text wider
  // than the box keeps its beginning visible. With a box ending at 530, a text ending at 540 first
  // gets dx = 528 - 540 = -12. The top edge overrides the bottom in the same way.
  if (rect.left() + dx < box.left + INSET_PX) dx = box.left + INSET_PX - rect.left();
  if (rect.bottom() > box.bottom - INSET_PX) dy = box.bottom - INSET_PX - rect.bottom();
  if (rect.top() + dy < box.top + INSET_PX) dy = box.top + INSET_PX - rect.top();
  text.moveBy(dx, dy);
}

void draw_return_period_markers(QGraphicsScene& scene, const LogAxes& axes,
                                const std::vector<GuiReturnPeriodResult>& results, double min_years, double max_years) {
  QFont callout_font;
  callout_font.setPointSize(9);
  callout_font.setBold(true);
  int callouts = 0;
  for (const GuiReturnPeriodResult& result : results) {
    const double period = result.return_period_years;
    // A log axis has no place for a missing, zero or negative intensity, and the negated test also
    // drops NaN. Periods outside the limits are skipped because the curve is not drawn there.
    if (!result.intensity_g || !(*result.intensity_g > 0) || period < min_years || period > max_years) continue;
    const PlotPoint marker{axes.x_px(period), axes.y_px(*result.intensity_g)};
    add_dot(scene, marker, 3.0);
    // Every result that passes gets a dot, but only the reference periods get a ring and a
    // callout, which keeps the plot readable.
    if (!is_reference_return_period(period)) continue;
    scene.addEllipse(marker.x - 5, marker.y - 5, 10, 10, line_pen(1.0));
    // The count covers callouts already drawn, not results seen, so skipped results do not affect
    // where the next one is placed.
    const Callout callout = place_callout(marker, period, callouts, axes.box);
    // The leader runs vertically from the marker to the elbow's height, then horizontally to the
    // elbow.
    add_polyline(scene, {marker, {marker.x, callout.elbow.y}, callout.elbow}, line_pen(1.0));
    keep_inside(*add_text(scene, general_text(period) + " yr — " + general_text(*result.intensity_g, 4) + " g",
                          callout.text, callout_text_anchor(callout), callout_font),
                axes.box);
    ++callouts;
  }
}

// Text lines centred on one another, the block centred at `at`.
void add_centred_lines(QGraphicsScene& scene, const QStringList& lines, PlotPoint at) {
  auto* item = scene.addText(lines.join('\n'));
  item->document()->setDocumentMargin(0);
  item->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
  // Qt applies the centre alignment only once the item has a text width. The ideal width is the
  // narrowest that fits the lines, so it must be set before the bounding box is measured below.
  item->setTextWidth(item->document()->idealWidth());
  const QRectF box = item->boundingRect();
  item->setPos(at.x - box.width() / 2.0, at.y - box.height() / 2.0);
}

QString magnitude_list(const std::vector<double>& magnitudes) {
  QStringList names;
  for (const double magnitude : magnitudes) names << "M" + general_text(magnitude);
  return names.join(", ");
}

// Sorts pointers rather than copies, so the result must outlive the returned list. The order
// decides each curve's dash pattern and legend row, and the stable sort keeps curves of equal
// magnitude in their input order.
std::vector<const AttenuationCurve*> curves_by_magnitude(const GmpeAttenuationCurves& result) {
  std::vector<const AttenuationCurve*> ascending;
  for (const AttenuationCurve& curve : result.curves) ascending.push_back(&curve);
  std::stable_sort(ascending.begin(), ascending.end(),
                   [](const AttenuationCurve* a, const AttenuationCurve* b) { return a->magnitude < b->magnitude; });
  return ascending;
}

std::vector<double> magnitudes_of(const std::vector<const AttenuationCurve*>& curves) {
  std::vector<double> magnitudes;
  magnitudes.reserve(curves.size());
  for (const AttenuationCurve* curve : curves) magnitudes.push_back(curve->magnitude);
  return magnitudes;
}

QString published_distance_range(const GmpeModel1Applicability& applicability) {
  return "Published " + text_of(applicability.distance_label) + ": " + general_text(applicability.min_distance_km) +
         "–" + general_text(applicability.max_distance_km) + " km";
}

QString published_magnitude_range(const GmpeModel1Applicability& applicability) {
  // A range needs both ends; with either one missing the whole range is reported as not encoded.
  if (!applicability.min_magnitude || !applicability.max_magnitude) return "Published magnitude range: not encoded";
  return "Published magnitude range: " + general_text(*applicability.min_magnitude) + "–" +
         general_text(*applicability.max_magnitude);
}

// Fills both canvases with an explanation instead of a plot and returns the details text. No axis
// is built, so the range check that can throw is not reached.
QString show_model1_without_curves(SolutionCanvases canvases, const GmpeAttenuationCurves& result,
                                   const Model1FormTexts& form) {
  const GmpeModel1Applicability& applicability = result.applicability;
  QString range = published_distance_range(applicability);
  if (applicability.min_magnitude && applicability.max_magnitude) {
    range += "; Mw " + general_text(*applicability.min_magnitude) + "–" + general_text(*applicability.max_magnitude);
  }
  const QString message = "No M=5, 6, 7, or 8 curve is inside the encoded published applicability domain.";
  const Canvas hazard = begin_line_drawing(canvases.hazard);
  add_centred_lines(hazard.scene,
                    {text_of(form.gmpe_name), "", message, range, "", "Velmora will not extrapolate this GMPE."},
                    MODEL1_MESSAGE_AT);
  const Canvas note = begin_line_drawing(canvases.return_period);
  add_text(note.scene, "Requested M5–M8 curves omitted.\nNo extrapolation performed.", MODEL1_NOTE_AT, Anchor::center);
  return "MODEL 1 — No scientifically valid requested magnitude curve.\n" + message;
}

// The log ranges of a MODEL 1 plot, or a refusal when the curves cannot span two log axes.
struct Model1Ranges {
  double min_distance_km;
  double max_distance_km;
  LogRange x;
  LogRange y;
};

// Pools the points of all curves, so that one pair of axes holds every curve.
Model1Ranges model1_ranges(const GmpeAttenuationCurves& result) {
  std::vector<double> distances;
  std::vector<double> values;
  for (const AttenuationCurve& curve : result.curves) {
    for (const PlotPoint& point : positive_pairs(result.distances_km, curve.median_pga_g)) {
      distances.push_back(point.x);
      values.push_back(point.y);
    }
  }
  const auto [nearest, farthest] = std::minmax_element(distances.begin(), distances.end());
  // The empty test must come first: for an empty list both iterators are the end and must not be
  // dereferenced. A single distinct distance is refused too, since its x axis would have no
  // length.
  if (distances.empty() || !(*farthest > *nearest)) {
    throw std::invalid_argument("MODEL 1 needs at least two distances with positive PGA to draw a log axis.");
  }
  // The x range is exactly the data's, so 1 to 100 km becomes 0 to 2 and the curves reach the box
  // sides; only the y range is widened.
  return {*nearest, *farthest, {std::log10(*nearest), std::log10(*farthest)}, widened_log_range(values, 0.06, 0.04)};
}

QString model1_details(const GmpeAttenuationCurves& result, const Model1FormTexts& form, const Model1Ranges& ranges) {
  QStringList lines{"MODEL 1 — GMPE Attenuation",
                    "GMPE: " + text_of(form.gmpe_name),
                    "Vs30: " + text_of(form.vs30_text) + " m/s",
                    "Rake: " + text_of(form.rake_text) + "°",
                    published_distance_range(result.applicability),
                    published_magnitude_range(result.applicability),
                    "Plotted distance range: " + general_text(ranges.min_distance_km) + "–" +
                        general_text(ranges.max_distance_km) + " km",
                    "Median PGA shown."};
  if (!result.omitted_magnitudes.empty()) {
    // Extends the last entry with its own line break, so the omitted magnitudes still appear on a
    // separate line.
    lines.back() +=
        "\nOmitted requested magnitudes (outside applicability): " + magnitude_list(result.omitted_magnitudes);
  }
  return lines.join('\n');
}

QPen curve_pen(std::size_t index) {
  // Dash lengths in pixels; Qt counts them in pen widths.
  static const std::vector<std::vector<double>> DASHES_PX = {{}, {6, 2}, {2, 2}, {8, 2, 2, 2}};
  constexpr double WIDTH = 2.0;
  QPen pen = line_pen(WIDTH);
  // The patterns repeat after four curves: index 0 is solid, and so is index 4.
  const std::vector<double>& dashes = DASHES_PX[index % DASHES_PX.size()];
  if (!dashes.empty()) {
    QList<qreal> pattern;
    // A 6 px dash at pen width 2 becomes 3, and its 2 px gap becomes 1.
    for (const double dash : dashes) pattern << dash / WIDTH;
    pen.setDashPattern(pattern);
  }
  return pen;
}

}  // namespace

void draw_hazard_curve(QGraphicsView& canvas_view, const std::vector<double>& levels,
                       const std::vector<double>& rates) {
  const Canvas canvas = begin_line_drawing(canvas_view);
  const std::vector<PlotPoint> points = positive_pairs(levels, rates);
  if (points.size() < 2) {
    add_text(canvas.scene, "Not enough positive hazard-curve points.", canvas_centre(canvas), Anchor::center);
    return;
  }
  // Left, right, top and bottom in pixels. A 560 × 250 canvas gives 76 to 532 and 28 to 200; the
  // lower limits keep the box at least 44 px wide and 82 px high on a tiny canvas, so it cannot
  // turn inside out.
  const PlotBox box{76.0, std::max(120.0, canvas.width - 28.0), 28.0, std::max(110.0, canvas.height - 50.0)};
  const LogAxes axes{box, widened_log_range(xs_of(points), 0.025, 0.02), widened_log_range(ys_of(points), 0.04, 0.02)};
  draw_log_axes(canvas.scene, axes, log_ticks(axes.x), log_ticks(axes.y), 17.0);
  draw_point_curve(canvas.scene, axes, points);
  add_axis_titles(canvas, box, "PGA / SA (g)", canvas.height - 17.0, "Annual exceedance rate");
}

void draw_return_period_curve(QGraphicsView& canvas_view,
                              const std::vector<GuiReturnPeriodResult>& return_period_results,
                              const std::vector<double>& intensity_levels, const std::vector<double>& annual_rates,
                              const std::string& site_name, const std::string& intensity_measure) {
  const Canvas canvas = begin_line_drawing(canvas_view);
  const std::vector<PlotPoint> curve = rate_level_points(intensity_levels, annual_rates);
  if (curve.size() < 2) {
    add_text(canvas.scene, "Not enough positive hazard-curve results.", canvas_centre(canvas), Anchor::center);
    return;
  }
  // The curve points hold the rate in x and the level in y, highest rate first. The period is the
  // reciprocal, so rates from 0.1 down to 0.0001 give 10 to 10,000 years.
  const double min_years = 1.0 / curve.front().x;
  const double max_years = std::min(1.0 / curve.back().x, MAX_DISPLAY_RETURN_PERIOD_YEARS);
  // Reached when even the shortest period is at or beyond the display cap, or when the curve spans
  // no range of periods.
  if (!(min_years < max_years)) {
    add_text(canvas.scene, "Return-period results lie above the 10^6 yr display limit.", canvas_centre(canvas),
             Anchor::center);
    return;
  }
  std::vector<PlotPoint> display;
  // The curve is sampled at display periods instead of at the input points, and levels that are
  // not positive are left out because the y axis is logarithmic.
  for (const double period : display_return_periods(min_years, max_years)) {
    const double level = level_at_return_period(curve, period);
    if (level > 0) display.push_back({period, level});
  }
  const PlotBox box{82.0, std::max(140.0, canvas.width - 30.0), 34.0, std::max(115.0, canvas.height - 58.0)};
  const LogAxes axes{box, widened_log_range(xs_of(display), 0.025, 0.02),
                     widened_log_range(ys_of(display), 0.06, 0.03)};
  draw_log_axes(canvas.scene, axes, log_ticks(axes.x), log_ticks(axes.y), 18.0);
  draw_point_curve(canvas.scene, axes, display);
  // Drawn after the curve so the markers lie on top, and with the same period limits so none falls
  // beyond the curve's span.
  draw_return_period_markers(canvas.scene, axes, return_period_results, min_years, max_years);

  const QString measure = text_of(intensity_measure);
  const QString site = site_name.empty() ? QString("Site") : text_of(site_name);
  add_text(canvas.scene, site + " — " + measure + " vs Return Period", {canvas.width / 2.0, TITLE_Y_PX},
           Anchor::center);
  add_axis_titles(canvas, box, "Return period (yr)", canvas.height - 18.0, measure + " (g)");
}

QString show_model1(SolutionCanvases canvases, const GmpeAttenuationCurves& result, const Model1FormTexts& form) {
  if (result.curves.empty()) return show_model1_without_curves(canvases, result, form);
  // Computed before either canvas is opened, so when this throws, both still show what they showed
  // before.
  const Model1Ranges ranges = model1_ranges(result);

  const Canvas canvas = begin_line_drawing(canvases.hazard);
  const PlotBox box{80.0, std::max(150.0, canvas.width - 30.0), 32.0, std::max(120.0, canvas.height - 52.0)};
  const LogAxes axes{box, ranges.x, ranges.y};
  // The x ticks are limited to the plotted distances themselves. The y limits are powers of ten
  // because the range holds logarithms while the tick function is given values.
  draw_log_axes(canvas.scene, axes, log_ticks_between(ranges.x, ranges.min_distance_km, ranges.max_distance_km),
                log_ticks_between(ranges.y, std::pow(10.0, ranges.y.min), std::pow(10.0, ranges.y.max)), 18.0);
  const std::vector<const AttenuationCurve*> ascending = curves_by_magnitude(result);
  for (std::size_t k = 0; k < ascending.size(); ++k) {
    const AttenuationCurve& curve = *ascending[k];
    std::vector<PlotPoint> pixels;
    for (const PlotPoint& point : positive_pairs(result.distances_km, curve.median_pga_g)) {
      pixels.push_back({axes.x_px(point.x), axes.y_px(point.y)});
    }
    add_polyline(canvas.scene, pixels, curve_pen(k));
    // The legend is a column of labels at the top right, 18 px per row, with the smallest
    // magnitude first, in step with the dash order.
    add_text(canvas.scene, "M=" + general_text(curve.magnitude),
             {box.right - 8.0, box.top + 18.0 * static_cast<double>(k)}, Anchor::north_east);
  }
  add_text(canvas.scene, text_of(form.gmpe_name) + " — Median PGA vs Distance", {canvas.width / 2.0, TITLE_Y_PX},
           Anchor::center);
  add_axis_titles(canvas, box, "Distance (km)", canvas.height - 18.0, "PGA (g)");

  QString note = "MODEL 1 uses the upper plot.\nPlotted curves: " + magnitude_list(magnitudes_of(ascending));
  if (!result.omitted_magnitudes.empty()) note += "\nOmitted: " + magnitude_list(result.omitted_magnitudes);
  // The lower canvas has no plot in MODEL 1, so it carries the list of plotted and omitted
  // magnitudes.
  const Canvas note_canvas = begin_line_drawing(canvases.return_period);
  add_text(note_canvas.scene, note, MODEL1_NOTE_AT, Anchor::center);
  return model1_details(result, form, ranges);
}

}  // namespace velmora::gui
