// The MODEL 3/4 hazard map of the Solution Manager.
#include <QFontMetricsF>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "velmora/core/format.hpp"
#include "velmora/gui/session/run_configuration.hpp"
#include "velmora/gui/solution/canvas_items.hpp"
#include "velmora/gui/solution/map_rules.hpp"
#include "velmora/gui/solution/marching_squares.hpp"
#include "velmora/gui/solution/solution_plots.hpp"

namespace velmora::gui {
namespace {

// A map canvas that is not laid out yet (at most this many pixels across) is drawn at 900 × 560.
constexpr double MAP_CANVAS_NOT_LAID_OUT_PX = 50.0;
constexpr double MAP_CANVAS_WIDTH = 900.0;
constexpr double MAP_CANVAS_HEIGHT = 560.0;
// The contour lines are traced on a mesh coarser than the one-pixel raster, which keeps the number
// of field samples and line items down.
constexpr int CONTOUR_MESH_STEP_PX = 4;
constexpr double TICK_PX = 4.0;
// Measured from the frame, not from the tick's end: a 4 pixel tick leaves 3 pixels before its
// label.
constexpr double TICK_LABEL_GAP_PX = 7.0;
// The colour legend: its distance from the map, bar width, and the width kept free for it.
constexpr double LEGEND_GAP_PX = 30.0;  // clear of the last longitude label, centred on the frame
constexpr double LEGEND_BAR_PX = 14.0;
// Taken off the canvas width before the plot is fitted. The gap and the bar use 44 pixels of it,
// and the edge labels start 4 pixels after the bar.
constexpr double LEGEND_WIDTH_PX = 110.0;
const QColor CONTOUR_COLOUR{0x20, 0x20, 0x20};
const QColor LABEL_COLOUR{0x11, 0x11, 0x11};
const QColor FRAME_COLOUR{0x33, 0x33, 0x33};

QFont map_font(int point_size, bool bold = false) {
  QFont font("Segoe UI", point_size);
  font.setBold(bold);
  return font;
}

QColor colour_of(const Rgb& rgb) { return {rgb.red, rgb.green, rgb.blue}; }

// Node longitude and latitude to canvas pixels.
struct GeographicMapping {
  PlotBox box;
  double first_longitude;
  double longitude_span;
  double first_latitude;
  double latitude_span;

  // The map needs at least one longitude and one latitude, since both ends of each list are read
  // here.
  GeographicMapping(const PlotBox& plot, const GuiHazardMap& map)
      : box(plot),
        first_longitude(map.longitudes.front()),
        longitude_span(map.longitudes.back() - map.longitudes.front()),
        first_latitude(map.latitudes.front()),
        latitude_span(map.latitudes.back() - map.latitudes.front()) {
    // A single column has no span. Dividing by 1 instead of 0 puts its node on the left edge; a
    // single row lands on the bottom edge in the same way.
    if (longitude_span == 0) longitude_span = 1;
    if (latitude_span == 0) latitude_span = 1;
  }
  double x(double longitude) const {
    return box.left + (longitude - first_longitude) / longitude_span * (box.right - box.left);
  }
  // Canvas y grows downwards while latitude grows upwards, so the offset is taken from the bottom.
  // With the box from 34 to 434 and latitudes 40 to 42, latitude 41 lands at 434 - 0.5 * 400 =
  // 234.
  double y(double latitude) const {
    return box.bottom - (latitude - first_latitude) / latitude_span * (box.bottom - box.top);
  }
};

// The bands as one image at the plot's top left; should the image not be created, one 2 × 2 block
// per second pixel in both directions, clipped to the plot.
void draw_raster(QGraphicsScene& scene, const PlotBox& box, const std::vector<int>& bands, int width, int height,
                 const std::vector<QColor>& colours) {
  // Bands lie row by row from the top, as raster_bands writes them: column 3 of row 2 in a raster
  // 100 wide is entry 203. The width must be the one the raster was made with.
  const auto colour_at = [&](int column, int row) { return bands[static_cast<std::size_t>(row) * width + column]; };
  QImage image(width, height, QImage::Format_RGB32);
  if (!image.isNull()) {
    for (int row = 0; row < height; ++row) {
      // Format_RGB32 stores one 32-bit QRgb per pixel, which is what allows a scan line to be
      // written as an array of them.
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
      for (int column = 0; column < width; ++column) {
        const int band = colour_at(column, row);
        // Band -1 marks a pixel without a value. It must be caught before the lookup, as it is no
        // valid index into the colours.
        line[column] = band < 0 ? qRgb(255, 255, 255) : colours[static_cast<std::size_t>(band)].rgb();
      }
    }
    scene.addPixmap(QPixmap::fromImage(image))->setPos(box.left, box.top);
    return;
  }
  for (int row = 0; row < height; row += 2) {
    for (int column = 0; column < width; column += 2) {
      const int band = colour_at(column, row);
      // Pixels without a value are left undrawn here, so the scene's background shows through
      // instead of painted white.
      if (band < 0) continue;
      const QColor& colour = colours[static_cast<std::size_t>(band)];
      const double x = box.left + column;
      const double y = box.top + row;
      // The block is cut at the right and bottom edges: in a plot 101 pixels wide, the block at
      // column 100 is 1 pixel wide.
      scene.addRect(x, y, std::min(2.0, box.right - x), std::min(2.0, box.bottom - y), QPen(colour), QBrush(colour));
    }
  }
}

// Samples the field at the mesh points, row by row with x running fastest. Both sizes must be at
// least 2, because the pixel positions are divided by size minus one; show_hazard_map ensures
// that.
ContourMesh contour_mesh(const MapField& field, int width, int height) {
  ContourMesh mesh{mesh_positions(width, CONTOUR_MESH_STEP_PX), mesh_positions(height, CONTOUR_MESH_STEP_PX), {}};
  mesh.values.reserve(mesh.xs.size() * mesh.ys.size());
  for (const double y : mesh.ys) {
    // Pixels become fractions of the plot: with a width of 401, x = 100 gives 0.25. The raster
    // uses the same scaling, so lines and colour borders line up.
    for (const double x : mesh.xs) mesh.values.push_back(field.at(x / (width - 1), y / (height - 1)));
  }
  return mesh;
}

// Draws the lines of every level first and the labels in a second pass, so that no line added
// later runs across a label.
void draw_iso_lines(QGraphicsScene& scene, const PlotBox& box, const MapField& field, const std::vector<double>& levels,
                    int width, int height) {
  const ContourMesh mesh = contour_mesh(field, width, height);
  const PlotPoint centre{(box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0};
  const QPen pen = line_pen(1.0, CONTOUR_COLOUR);
  std::vector<std::pair<double, Segment>> labels;
  for (const double level : levels) {
    const std::vector<Segment> segments = contour_segments(mesh, level, {box.left, box.top});
    for (const Segment& segment : segments) add_line(scene, segment.a, segment.b, pen);
    // A level that crosses no mesh cell yields no segments, and so label_segment is only called
    // with a list that has some.
    if (!segments.empty()) labels.emplace_back(level, label_segment(segments, centre));
  }
  // A label that would overlap one placed before it is left out: its line stays.
  std::vector<QRectF> placed;
  for (const auto& [level, segment] : labels) {
    // The label joins the scene before the overlap test because its rectangle depends on font,
    // position and rotation. Levels come in rising order, so where two labels collide the lower
    // level keeps its own.
    QGraphicsSimpleTextItem* label = add_text(
        scene, general_text(level, 3) + " g", {(segment.a.x + segment.b.x) / 2.0, (segment.a.y + segment.b.y) / 2.0},
        Anchor::center, map_font(8, true), LABEL_COLOUR, label_angle_degrees(segment));
    // This is the upright rectangle around the turned text. For a slanted label it is larger than
    // the text itself, so labels are kept apart a little more than strictly needed.
    const QRectF rect = label->sceneBoundingRect();
    if (std::any_of(placed.begin(), placed.end(), [&](const QRectF& other) { return other.intersects(rect); })) {
      // removeItem hands ownership back to the caller, so the label has to be deleted here.
      scene.removeItem(label);
      delete label;
      continue;
    }
    placed.push_back(rect);
  }
}

// The colour bar right of the map: one box per band, lowest at the bottom, the band edges beside
// it (thinned so that none overlap) and the measure with its unit below it.
void draw_legend(QGraphicsScene& scene, const PlotBox& box, const std::vector<double>& edges,
                 const std::vector<QColor>& colours, const QString& measure) {
  const double left = box.right + LEGEND_GAP_PX;
  // The bands share the height equally, which matches their equal steps in value. There must be at
  // least one colour, and one more edge than colours.
  const double band_height = (box.bottom - box.top) / static_cast<double>(colours.size());
  const QFont font = map_font(8);
  const double label_height = QFontMetricsF(font).height();
  // Labels 14 pixels high need 16 with their gap; on bands 8 pixels high that gives a stride of 2,
  // so every second edge is labelled. The inner limit of 1 pixel keeps the quotient bounded for
  // very thin bands.
  const int stride = std::max(1, static_cast<int>(std::ceil((label_height + 2.0) / std::max(1.0, band_height))));
  for (std::size_t band = 0; band < colours.size(); ++band) {
    // The rectangle starts at its top, hence band + 1: with the bottom at 434 and bands 40 high,
    // band 0 starts at 394 and ends on the frame's bottom line.
    const double top = box.bottom - band_height * static_cast<double>(band + 1);
    scene.addRect(left, top, LEGEND_BAR_PX, band_height, QPen(colours[band]), QBrush(colours[band]));
  }
  scene.addRect(left, box.top, LEGEND_BAR_PX, box.bottom - box.top, line_pen(1.0, FRAME_COLOUR));
  // Counting starts at the lowest edge, which is therefore labelled; the highest one is labelled
  // only when the stride divides its index. With 11 edges, a stride of 2 reaches edge 10 and a
  // stride of 3 stops at 9.
  for (std::size_t edge = 0; edge < edges.size(); edge += static_cast<std::size_t>(stride)) {
    const double y = box.bottom - band_height * static_cast<double>(edge);
    add_text(scene, general_text(edges[edge], 3), {left + LEGEND_BAR_PX + 4.0, y}, Anchor::west, font);
  }
  // Below the bar, clear of the map's title above the plot.
  add_text(scene, measure + " (g)", {left, box.bottom + TICK_LABEL_GAP_PX}, Anchor::north_west, map_font(8, true));
}

void draw_axis_ticks(QGraphicsScene& scene, const GeographicMapping& mapping, const GuiHazardMap& map) {
  const PlotBox& box = mapping.box;
  const QPen pen = line_pen(1.0);
  const QFont font = map_font(8);
  // Ticks sit on grid nodes rather than on round numbers, so each label is a node's own coordinate
  // to two decimals.
  for (const std::size_t i : map_tick_indices(map.longitudes.size())) {
    const double x = mapping.x(map.longitudes[i]);
    add_line(scene, {x, box.bottom}, {x, box.bottom + TICK_PX}, pen);
    add_text(scene, QString::fromStdString(format_fixed(map.longitudes[i], 2)) + "°",
             {x, box.bottom + TICK_LABEL_GAP_PX}, Anchor::north, font);
  }
  for (const std::size_t i : map_tick_indices(map.latitudes.size())) {
    const double y = mapping.y(map.latitudes[i]);
    add_line(scene, {box.left, y}, {box.left - TICK_PX, y}, pen);
    add_text(scene, QString::fromStdString(format_fixed(map.latitudes[i], 2)) + "°", {box.left - TICK_LABEL_GAP_PX, y},
             Anchor::east, font);
  }
}

QString map_details(const GuiHazardMap& map, const QString& title, const std::optional<ValueRange>& range) {
  const QString measure = QString::fromStdString(measure_label(map.intensity_measure, map.period_s));
  QStringList lines{title, "GMPE: " + QString::fromStdString(map.model_name), "Intensity measure: " + measure,
                    QString("Grid: %1 × %2 nodes").arg(map.latitudes.size()).arg(map.longitudes.size()),
                    "Return period: " + general_text(map.return_period_years) + " yr"};
  // The exposure time is listed only together with a probability; a map that has an exposure but
  // no probability shows neither line.
  if (map.probability) {
    if (map.exposure_years) lines << "Exposure: " + general_text(*map.exposure_years) + " yr";
    // The probability is held as a fraction: 0.1 is written as 10%.
    lines << "Exceedance probability: " + general_text(100.0 * *map.probability) + "%";
  }
  if (range) lines << measure + " range: " + general_text(range->min) + "–" + general_text(range->max) + " g";
  return lines.join('\n');
}

}  // namespace

// Draws the map on the hazard canvas and returns the text describing it. Both canvases are cleared
// even when the map has no values; in that case a message takes the plot's place and the details
// come back without a range line.
QString show_hazard_map(SolutionCanvases canvases, const GuiHazardMap& map, const std::string& model_title) {
  const QString title =
      QString::fromStdString(model_title + " — " + measure_label(map.intensity_measure, map.period_s));
  const Canvas canvas = begin_drawing(canvases.hazard, MAP_CANVAS_NOT_LAID_OUT_PX, MAP_CANVAS_WIDTH, MAP_CANVAS_HEIGHT);
  begin_drawing(canvases.return_period, 0.0, 0.0, 0.0);  // emptied only: nothing is drawn on it
  const std::optional<ValueRange> range = present_value_range(map);
  QString details = map_details(map, title, range);
  if (!range) {
    add_text(canvas.scene, "No map values within computed hazard range.", {canvas.width / 2.0, canvas.height / 2.0},
             Anchor::center);
    return details;
  }

  const PlotBox box =
      map_plot_box(geographic_plot_ratio(map.longitudes, map.latitudes), canvas.width - LEGEND_WIDTH_PX, canvas.height);
  const std::vector<double> edges = band_edges(*range);
  // A range with some spread gives 11 edges and 10 bands; a flat one gives 2 equal edges and a
  // single band.
  const int band_count = static_cast<int>(edges.size()) - 1;
  std::vector<QColor> colours;
  colours.reserve(static_cast<std::size_t>(band_count));
  for (int band = 0; band < band_count; ++band) colours.push_back(colour_of(band_colour(band, band_count)));

  // Rounded to whole pixels for the raster, while the frame keeps the exact box, so the two can
  // differ by a fraction of a pixel. The minimum of 2 keeps the divisions by width - 1 and height
  // - 1 in contour_mesh away from zero.
  const int width = std::max(2, static_cast<int>(std::nearbyint(box.right - box.left)));
  const int height = std::max(2, static_cast<int>(std::nearbyint(box.bottom - box.top)));
  const MapField field(map);
  // The order is the stacking order: the raster goes first, or it would cover the contour lines
  // and the frame.
  draw_raster(canvas.scene, box, raster_bands(field, edges, width, height), width, height, colours);
  draw_iso_lines(canvas.scene, box, field, contour_levels(*range), width, height);
  canvas.scene.addRect(box.left, box.top, box.right - box.left, box.bottom - box.top, line_pen(1.0, FRAME_COLOUR));
  draw_axis_ticks(canvas.scene, GeographicMapping(box, map), map);
  draw_legend(canvas.scene, box, edges, colours,
              QString::fromStdString(measure_label(map.intensity_measure, map.period_s)));

  add_text(canvas.scene, title, {canvas.width / 2.0, 14.0}, Anchor::center, map_font(9, true));
  add_text(canvas.scene, "Longitude", {(box.left + box.right) / 2.0, canvas.height - 13.0}, Anchor::center,
           map_font(8));
  // Left of the latitude labels ("40.25°"), which end TICK_LABEL_GAP_PX left of the frame.
  const double latitude_labels_width = QFontMetricsF(map_font(8)).horizontalAdvance("-00.00°");
  // The limit of 14 keeps the turned text on the canvas. With the frame at 72 and labels 38 wide,
  // the centre is at 72 - 7 - 38 - 10 = 17; labels 45 wide would give 10, so 14 is used.
  add_text(canvas.scene, "Latitude",
           {std::max(14.0, box.left - TICK_LABEL_GAP_PX - latitude_labels_width - 10.0), (box.top + box.bottom) / 2.0},
           Anchor::center, map_font(8), Qt::black, 90.0);
  return details;
}

}  // namespace velmora::gui
