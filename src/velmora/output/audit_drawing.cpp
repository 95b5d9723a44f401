/*
 * Draws the site, the source polygons and their Gaussian annuli as one SVG text. All polygons,
 * original and expanded, are collected first, because the frame needs their full extent before any
 * point can be placed. Each area then writes its clip path, outlines, label and bands, and the
 * site marker and notes follow. SVG paints in document order, so later elements cover earlier
 * ones. Areas and their polygons are matched by index throughout.
 */
#include "velmora/output/audit_drawing.hpp"

#include <algorithm>
#include <cmath>

#include "velmora/core/atomic_file.hpp"
#include "velmora/core/format.hpp"
#include "velmora/core/geometry/angles.hpp"
#include "velmora/core/sources/gaussian_area.hpp"
#include "velmora/output/xml_text.hpp"

namespace velmora {
namespace {

constexpr double CANVAS_WIDTH = 900.0;
constexpr double CANVAS_HEIGHT = 650.0;
constexpr double MARGIN = 70.0;
// The plot is what the margins leave. The titles (y 35 and 58) and the notes (y 615 and 630) sit
// in the margins, outside the plot's 70 to 580.
constexpr double PLOT_WIDTH = CANVAS_WIDTH - 2.0 * MARGIN;    // 760
constexpr double PLOT_HEIGHT = CANVAS_HEIGHT - 2.0 * MARGIN;  // 510
constexpr double KM_PER_DEGREE_LATITUDE = 111.195;
constexpr std::string_view PALETTE[] = {"#d9edf7", "#dff0d8", "#fcf8e3", "#f2dede",
                                        "#e8ddf0", "#fde2b8", "#d9e8fb", "#e2f0cb"};

constexpr std::string_view EXPANDED_NOTE =
    "Dashed black polygon = Gaussian-expanded source boundary (effective 1-sigma after overlap partition); solid "
    "black polygon = original source boundary.";
constexpr std::string_view ANNULUS_NOTE =
    "Coloured annulus bands and blue dashed annulus arcs are clipped to the ORIGINAL source polygon; no annulus "
    "colour or line is drawn outside the physical source boundary. The exact distances and weights are listed in "
    "the workbook; radial limits and physical areas are listed there too.";

struct CanvasPoint {
  double x;
  double y;
};

// Coordinates and radii are written with one decimal, a tenth of a canvas unit.
std::string number(double value) { return format_fixed(value, 1); }

// The longitude-latitude window of the drawing and its mapping onto the canvas.
class Frame {
 public:
  // The window starts as the site alone and grows over each vertex, so the site is inside even
  // when it lies far from the sources. The kilometres per degree of longitude shrink with the
  // cosine of the site's latitude; the floor of 1 keeps radii from dividing by nearly zero at the
  // poles.
  Frame(const GeoPoint& site, std::span<const std::vector<GeoPoint>> polygons)
      : min_lon_(site.longitude()),
        max_lon_(site.longitude()),
        min_lat_(site.latitude()),
        max_lat_(site.latitude()),
        km_per_degree_longitude_(std::max(1.0, KM_PER_DEGREE_LATITUDE * std::cos(radians(site.latitude())))) {
    for (const std::vector<GeoPoint>& polygon : polygons) {
      for (const GeoPoint& vertex : polygon) {
        min_lon_ = std::min(min_lon_, vertex.longitude());
        max_lon_ = std::max(max_lon_, vertex.longitude());
        min_lat_ = std::min(min_lat_, vertex.latitude());
        max_lat_ = std::max(max_lat_, vertex.latitude());
      }
    }
    pad(min_lon_, max_lon_);
    pad(min_lat_, max_lat_);
  }

  // Canvas y grows downwards while latitude grows upwards, hence the subtraction: the lowest
  // latitude lands at y 580 and the highest at 70.
  CanvasPoint at(const GeoPoint& point) const {
    return {MARGIN + (point.longitude() - min_lon_) / (max_lon_ - min_lon_) * PLOT_WIDTH,
            CANVAS_HEIGHT - MARGIN - (point.latitude() - min_lat_) / (max_lat_ - min_lat_) * PLOT_HEIGHT};
  }
  // The canvas half-axes of a circle of `radius_km` around the site.
  CanvasPoint radii(double radius_km) const {
    // Each axis has its own scale, so a circle on the ground becomes an ellipse here. With the
    // site at 60 degrees and a window of 2.6 by 2.6 degrees, 55.6 km is 1 degree of longitude and
    // 0.5 of latitude, giving half-axes of about 292 and 98.
    return {radius_km / km_per_degree_longitude_ / (max_lon_ - min_lon_) * PLOT_WIDTH,
            radius_km / KM_PER_DEGREE_LATITUDE / (max_lat_ - min_lat_) * PLOT_HEIGHT};
  }

 private:
  // Both sides get the larger of 15 % of the span and 0.05 degrees.
  static void pad(double& low, double& high) {
    // The minimum applies to spans below a third of a degree and keeps the window at least 0.1
    // degrees wide, so the divisions in at and radii never meet a zero span, even with no
    // polygons. A span of 2 degrees becomes 2.6.
    const double padding = std::max(0.15 * (high - low), 0.05);
    low -= padding;
    high += padding;
  }

  double min_lon_;
  double max_lon_;
  double min_lat_;
  double max_lat_;
  double km_per_degree_longitude_;
};

std::string closed_points(const Frame& frame, std::span<const GeoPoint> polygon) {
  std::string points;
  // A polyline does not close itself, so the index runs one past the end and wraps to the first
  // vertex: three vertices give 0, 1, 2, 0. The polygon must not be empty, or the modulo divides
  // by zero.
  for (std::size_t i = 0; i <= polygon.size(); ++i) {
    const CanvasPoint p = frame.at(polygon[i % polygon.size()]);
    points.append(i > 0 ? " " : "").append(number(p.x)).append(",").append(number(p.y));
  }
  return points;
}

// `content` is escaped, but `extra` goes into the tag as it is, so it must be ready-made
// attributes starting with a space.
std::string text_element(CanvasPoint at, int size, std::string_view content, std::string_view extra = "") {
  std::string svg = "<text x=\"" + number(at.x) + "\" y=\"" + number(at.y) + "\" font-family=\"Arial\" font-size=\"" +
                    std::to_string(size) + "\"";
  svg.append(extra).append(">").append(xml_element_text(content)).append("</text>");
  return svg;
}

// Two half-ellipse arcs around the site, in the sweep direction given.
std::string ellipse_outline(CanvasPoint site, CanvasPoint radii, char sweep) {
  // SVG drops an arc whose two ends coincide, so a full ellipse cannot be a single arc; the path
  // goes from the right end to the left and back.
  const std::string rx = number(radii.x);
  const std::string ry = number(radii.y);
  const std::string right = number(site.x + radii.x) + "," + number(site.y);
  const std::string left = number(site.x - radii.x) + "," + number(site.y);
  const std::string arc = std::string(" A ") + rx + "," + ry + " 0 1 " + sweep + " ";
  return "M " + right + arc + left + arc + right + " Z";
}

std::string annulus(const Frame& frame, CanvasPoint site, const GaussianAnnulusRecord& record, std::size_t source,
                    std::size_t k, std::string_view source_id) {
  const CanvasPoint outer = frame.radii(record.outer_radius_km);
  const CanvasPoint inner = frame.radii(record.inner_radius_km);
  std::string outline = ellipse_outline(site, outer, '0');
  // An innermost band that starts at radius 0 has no hole and stays a filled ellipse. Otherwise
  // the even-odd rule leaves the middle empty: a point there is inside both outlines, a point in
  // the band inside one.
  if (inner.x > 0.0 && inner.y > 0.0) outline.append(" ").append(ellipse_outline(site, inner, '1'));
  // The number must match the clip path id that audit_drawing_svg writes for the same source.
  const std::string clip = "url(#source-clip-" + std::to_string(source) + ")";
  std::string svg = "<path data-annulus-fill=\"" + std::to_string(k) + "\" d=\"" + outline + "\" fill=\"";
  // `k` counts from 1, and the ninth band takes the first of the eight colours again.
  svg.append(PALETTE[(k - 1) % std::size(PALETTE)]);
  svg.append("\" fill-opacity=\"0.72\" fill-rule=\"evenodd\" clip-rule=\"evenodd\" style=\"clip-path:");
  svg.append(clip).append("\"/>");
  // The dashed line is a separate unfilled ellipse at the outer radius, so the inner edge gets no
  // line from this record.
  svg.append("<ellipse data-source-id=\"").append(xml_attribute_text(source_id));
  svg.append("\" data-annulus=\"").append(std::to_string(k)).append("\" cx=\"").append(number(site.x));
  svg.append("\" cy=\"").append(number(site.y)).append("\" rx=\"").append(number(outer.x));
  svg.append("\" ry=\"").append(number(outer.y));
  svg.append("\" fill=\"none\" stroke=\"#1f77b4\" stroke-width=\"2\" stroke-dasharray=\"5,4\" clip-path=\"");
  svg.append(clip).append("\"/>");
  return svg;
}

std::vector<GeoPoint> expanded_polygon(const AreaSource& area, const EffectiveAreaMap& effective_map) {
  // A source that is not Gaussian keeps its own outline, so its dashed line runs over the solid
  // one. For a Gaussian source, an entry in the effective map takes precedence over expansion by
  // the source's own ratio.
  if (!area.is_gaussian()) return {area.polygon().begin(), area.polygon().end()};
  if (const std::vector<GeoPoint>* effective = effective_map.find(area.source_id())) return *effective;
  return expand_polygon_by_equivalent_radius(area.polygon(), area.boundary_expansion_ratio());
}

}  // namespace

std::string audit_drawing_svg(const GeoPoint& site, std::span<const AreaSource* const> areas,
                              const EffectiveAreaMap& effective_map) {
  std::vector<std::vector<GeoPoint>> polygons;
  std::vector<std::vector<GeoPoint>> expanded;
  for (const AreaSource* area : areas) {
    polygons.emplace_back(area->polygon().begin(), area->polygon().end());
    expanded.push_back(expanded_polygon(*area, effective_map));
  }
  // Expanded outlines can reach beyond the originals, so both go into the extent to keep either
  // from leaving the window.
  std::vector<std::vector<GeoPoint>> extent = polygons;
  extent.insert(extent.end(), expanded.begin(), expanded.end());
  const Frame frame(site, extent);
  const CanvasPoint site_at = frame.at(site);

  // The size is spelled out here and in the background rectangle, so a change to the canvas
  // constants must be repeated in both.
  std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="900" height="650" viewBox="0 0 900 650">)";
  svg.append(R"(<rect x="0" y="0" width="900" height="650" fill="white"/>)");
  svg.append(text_element({70, 35}, 22, "Velmora Area-Source Calculation Audit", " font-weight=\"bold\""));
  svg.append(text_element({70, 58}, 14, "Site, source polygons and Gaussian representative annuli"));
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const AreaSource& area = *areas[i];
    const std::size_t source = i + 1;
    const std::string points = closed_points(frame, polygons[i]);
    // The clip uses the original polygon, not the expanded one, so the bands end at the solid
    // outline.
    svg.append(R"(<defs><clipPath id="source-clip-)").append(std::to_string(source)).append(R"("><polygon points=")");
    svg.append(points).append(R"("/></clipPath></defs>)");
    svg.append(R"(<polyline points=")").append(points).append(R"(" fill="none" stroke="black" stroke-width="2"/>)");
    svg.append(R"(<polyline points=")").append(closed_points(frame, expanded[i]));
    svg.append(R"(" fill="none" stroke="black" stroke-width="1.5" stroke-dasharray="10,5"/>)");
    // The label is placed by the plain mean of the vertices on the canvas, which is not the area's
    // centroid and leans towards closely spaced vertices. A polygon needs at least one vertex for
    // the division.
    CanvasPoint mean{0.0, 0.0};
    for (const GeoPoint& vertex : polygons[i]) {
      const CanvasPoint p = frame.at(vertex);
      mean.x += p.x;
      mean.y += p.y;
    }
    mean.x /= static_cast<double>(polygons[i].size());
    mean.y /= static_cast<double>(polygons[i].size());
    svg.append(
        text_element({mean.x + 5.0, mean.y - 5.0}, 13, "Area " + std::to_string(source) + ": " + area.source_id()));
    if (!area.is_gaussian()) continue;
    // The records are computed with the same expanded polygon that is drawn dashed, so bands and
    // outline agree.
    const std::vector<GaussianAnnulusRecord> records = area.gaussian_annulus_records(site, &expanded[i]);
    for (std::size_t k = 1; k <= records.size(); ++k) {
      svg.append(annulus(frame, site_at, records[k - 1], source, k, area.source_id()));
    }
  }
  // The marker comes after the areas so that no band covers it.
  svg.append("<circle cx=\"").append(number(site_at.x)).append("\" cy=\"").append(number(site_at.y));
  svg.append(R"(" r="6" fill="black"/>)");
  svg.append(text_element({site_at.x + 10.0, site_at.y - 8.0}, 13, "Site"));
  svg.append(text_element({70, 615}, 11, EXPANDED_NOTE));
  svg.append(text_element({70, 630}, 11, ANNULUS_NOTE));
  svg.append("</svg>");
  return svg;
}

std::filesystem::path write_audit_drawing(const std::filesystem::path& path, const GeoPoint& site,
                                          std::span<const AreaSource* const> areas,
                                          const EffectiveAreaMap& effective_map) {
  // The whole drawing is built before the write starts, so an error while drawing leaves the file
  // at `path` untouched.
  write_file_atomically(path, audit_drawing_svg(site, areas, effective_map));
  return path;
}

}  // namespace velmora
