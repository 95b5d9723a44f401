/*
 * Converts the text and numbers of the source forms into the core's source and project records.
 * Geometry text goes through parse_points, whose points are used with their depth for a point
 * source and flattened to the surface for faults and areas. Checks made here cover the syntax, the
 * number of points and the source type; names and IDs are trimmed on the way. The single-source
 * form yields a whole project, while the multi-source records each yield one source.
 */
#include "velmora/gui/session/input_records.hpp"

#include <memory>
#include <stdexcept>
#include <utility>

#include "velmora/core/text.hpp"
#include "velmora/gui/session/form_numbers.hpp"

namespace velmora {
namespace {

// Fault traces and area outlines lie on the surface whatever depth was typed.
std::vector<GeoPoint> surface_points(std::string_view text) {
  // A typed depth is still parsed, so text that is no number is refused there too, and is then
  // dropped: "36.1,30.2,12" gives the point 36.1, 30.2.
  std::vector<GeoPoint> points;
  for (const GeoPoint& point : GuiProjectInput::parse_points(text))
    points.emplace_back(point.latitude(), point.longitude());
  return points;
}

// Takes five doubles in a row, so swapped arguments would compile silently; naming the fields here
// keeps the order in one place for the four callers.
TruncatedGutenbergRichter distribution(double a_value, double b_value, double min_magnitude, double max_magnitude,
                                       double bin_width) {
  return TruncatedGutenbergRichter({.a_value = a_value,
                                    .b_value = b_value,
                                    .min_magnitude = min_magnitude,
                                    .max_magnitude = max_magnitude,
                                    .bin_width = bin_width});
}

// The name a multi-source editor's refusal starts with: the name as stored, or the ID for none.
const std::string& label_of(const std::string& name, const std::string& source_id) {
  // Returns a reference to one of its arguments, so the result must not outlive them.
  return name.empty() ? source_id : name;
}

}  // namespace

// Splits on semicolons, then each piece on commas. With a default depth of 10, "36,30;;37,31,5"
// gives 36, 30 at 10 km and 37, 31 at 5 km; the blank piece between is skipped.
std::vector<GeoPoint> GuiProjectInput::parse_points(std::string_view text, double default_depth_km) {
  std::vector<GeoPoint> points;
  while (true) {
    const std::size_t semicolon = text.find(';');
    const std::string_view piece = trim(text.substr(0, semicolon));
    if (!piece.empty()) {
      std::vector<double> values;
      std::string_view items = piece;
      while (true) {
        const std::size_t comma = items.find(',');
        // Blank items are not skipped here, unlike in parse_form_number_list: in "36,,30" the gap
        // is refused as no number, so a later value cannot slide into the wrong coordinate.
        values.push_back(parse_form_number(items.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        items.remove_prefix(comma + 1);
      }
      // The count is checked after the whole piece is parsed, so a bad number is reported ahead of
      // a wrong count.
      if (values.size() != 2 && values.size() != 3) {
        throw std::invalid_argument("Geometry points must use 'lat,lon' or 'lat,lon,depth', separated by semicolons.");
      }
      points.emplace_back(values[0], values[1], values.size() == 3 ? values[2] : default_depth_km);
    }
    if (semicolon == std::string_view::npos) break;
    text.remove_prefix(semicolon + 1);
  }
  // Reached with no points when the text is empty or holds only blanks and semicolons.
  if (points.empty()) throw std::invalid_argument("Source geometry is required.");
  return points;
}

// The site and the magnitude distribution are built before the type is looked at, so their errors
// come ahead of those about the geometry or the type. Exactly one branch runs, which is why each
// may move from the common fields.
Project GuiProjectInput::build_project() const {
  Site site(std::string(trim(site_name)), site_latitude, site_longitude, site_vs30);
  SourceCommonFields common{.name = std::string(trim(source_name)),
                            .source_id = std::string(trim(source_id)),
                            .mfd = distribution(a_value, b_value, min_magnitude, max_magnitude, bin_width)};
  const std::string type = ascii_lower(trim(source_type));
  ModeledSourcePtr source;
  if (type == "point") {
    // The form's hypocentral depth applies only when the text gives no third value; a depth typed
    // with the point wins.
    std::vector<GeoPoint> points = parse_points(geometry_text, hypocentral_depth_km);
    if (points.size() != 1) throw std::invalid_argument("Point source geometry must contain exactly one point.");
    source = std::make_shared<const PointSource>(
        PointSource::Fields{.common = std::move(common), .location = points.front(), .rake_degrees = rake_degrees});
  } else if (type == "fault") {
    // Depth comes from the upper and lower depth fields, not from the trace.
    std::vector<GeoPoint> trace = surface_points(geometry_text);
    if (trace.size() < 2) throw std::invalid_argument("Fault source geometry requires at least two trace points.");
    source = std::make_shared<const FaultSource>(FaultSource::Fields{.common = std::move(common),
                                                                     .trace = std::move(trace),
                                                                     .upper_depth_km = upper_depth_km,
                                                                     .lower_depth_km = lower_depth_km,
                                                                     .dip_degrees = dip_degrees,
                                                                     .rake_degrees = rake_degrees,
                                                                     .integration_spacing_km = integration_spacing_km});
  } else if (type == "area") {
    // The outline carries no depth; the hypocentral depth is passed as a field of its own.
    std::vector<GeoPoint> polygon = surface_points(geometry_text);
    if (polygon.size() < 3)
      throw std::invalid_argument("Area source geometry requires at least three polygon vertices.");
    source = std::make_shared<const AreaSource>(
        AreaSource::Fields{.common = std::move(common),
                           .polygon = std::move(polygon),
                           .hypocentral_depth_km = hypocentral_depth_km,
                           .annulus_width_km = annulus_width_km,
                           .annulus_angular_step_degrees = annulus_angular_step_degrees,
                           .occurrence_model = ascii_lower(trim(occurrence_model)),
                           .rake_degrees = rake_degrees});
  } else {
    throw std::invalid_argument("Source type must be Point, Fault or Area.");
  }
  return Project({.name = std::string(trim(project_name)), .site = std::move(site), .sources = {std::move(source)}});
}

// The location comes from numeric fields, so there is no geometry text to parse and no point count
// to check.
PointSource GuiPointSourceInput::build_source() const {
  TruncatedGutenbergRichter mfd = distribution(a_value, b_value, min_magnitude, max_magnitude, bin_width);
  return PointSource(
      {.common = {.name = std::string(trim(name)), .source_id = std::string(trim(source_id)), .mfd = mfd},
       .location = GeoPoint(latitude, longitude, depth_km),
       .rake_degrees = rake_degrees});
}

// Geometry is checked before the distribution is built, so a bad trace is reported first, the
// reverse of build_project.
FaultSource GuiFaultSourceInput::build_source() const {
  std::vector<GeoPoint> trace = surface_points(coordinates_text);
  if (trace.size() < 2) {
    // The prefix tells the user which of several sources is wrong, as in "North: fault source
    // requires at least two vertices."
    throw std::invalid_argument(label_of(name, source_id) + ": fault source requires at least two vertices.");
  }
  TruncatedGutenbergRichter mfd = distribution(a_value, b_value, min_magnitude, max_magnitude, bin_width);
  return FaultSource(
      {.common = {.name = std::string(trim(name)), .source_id = std::string(trim(source_id)), .mfd = mfd},
       .trace = std::move(trace),
       .upper_depth_km = upper_depth_km,
       .lower_depth_km = lower_depth_km,
       .dip_degrees = dip_degrees,
       .rake_degrees = rake_degrees,
       .integration_spacing_km = integration_spacing_km});
}

// Follows the fault version with a minimum of three points. The occurrence model is trimmed and
// lowercased, so " Gaussian" and "gaussian" reach the core as the same text.
AreaSource GuiAreaSourceInput::build_source() const {
  std::vector<GeoPoint> polygon = surface_points(coordinates_text);
  if (polygon.size() < 3) {
    throw std::invalid_argument(label_of(name, source_id) + ": area source requires at least three vertices.");
  }
  TruncatedGutenbergRichter mfd = distribution(a_value, b_value, min_magnitude, max_magnitude, bin_width);
  return AreaSource({.common = {.name = std::string(trim(name)), .source_id = std::string(trim(source_id)), .mfd = mfd},
                     .polygon = std::move(polygon),
                     .hypocentral_depth_km = hypocentral_depth_km,
                     .annulus_width_km = annulus_width_km,
                     .annulus_angular_step_degrees = annulus_angular_step_degrees,
                     .occurrence_model = ascii_lower(trim(occurrence_model)),
                     .rake_degrees = rake_degrees});
}

}  // namespace velmora
