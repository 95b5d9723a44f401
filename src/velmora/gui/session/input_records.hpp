#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "velmora/core/geometry/geo_point.hpp"
#include "velmora/core/sources/area_source.hpp"
#include "velmora/core/sources/fault_source.hpp"
#include "velmora/core/sources/point_source.hpp"
#include "velmora/core/sources/project.hpp"

namespace velmora {

// Everything a one-source project needs, as typed in a single-source form. Immutable.
struct GuiProjectInput {
  std::string project_name;
  std::string site_name;
  double site_latitude;
  double site_longitude;
  double site_vs30;
  std::string source_type;  // "Point", "Fault" or "Area", any case, surrounding blanks allowed
  std::string source_name;
  std::string source_id;
  double a_value;
  double b_value;
  double min_magnitude;
  double max_magnitude;
  double bin_width;
  std::string geometry_text;
  double rake_degrees = 0.0;
  double upper_depth_km = 1.0;
  double lower_depth_km = 15.0;
  double dip_degrees = 90.0;
  double integration_spacing_km = 5.0;
  double hypocentral_depth_km = 10.0;
  double annulus_width_km = 5.0;
  double annulus_angular_step_degrees = 2.0;
  std::string occurrence_model = "gaussian";

  // The geometry text of every source form: points separated by ";", each "lat,lon" (at
  // `default_depth_km`) or "lat,lon,depth"; blank pieces are skipped. Raises std::invalid_argument
  // "Source geometry is required." for no point and "Geometry points must use 'lat,lon' or
  // 'lat,lon,depth', separated by semicolons." for a piece of another length.
  static std::vector<GeoPoint> parse_points(std::string_view text, double default_depth_km = 0.0);

  // The project with its one source; the core records check their own rules.
  Project build_project() const;
};

// One point source of the multi-source editors. Immutable.
struct GuiPointSourceInput {
  std::string name;
  std::string source_id;
  double latitude;
  double longitude;
  double depth_km;
  double a_value;
  double b_value;
  double min_magnitude;
  double max_magnitude;
  double bin_width;
  double rake_degrees = 0.0;

  PointSource build_source() const;
};

// One fault source of the multi-source editors. Immutable.
struct GuiFaultSourceInput {
  std::string name;
  std::string source_id;
  double a_value;
  double b_value;
  double min_magnitude;
  double max_magnitude;
  double bin_width;
  std::string coordinates_text;
  double upper_depth_km;
  double lower_depth_km;
  double dip_degrees;
  double rake_degrees;
  double integration_spacing_km;

  FaultSource build_source() const;
};

// One area source of the multi-source editors. Immutable.
struct GuiAreaSourceInput {
  std::string name;
  std::string source_id;
  double a_value;
  double b_value;
  double min_magnitude;
  double max_magnitude;
  double bin_width;
  std::string coordinates_text;
  double hypocentral_depth_km = 10.0;
  double annulus_width_km = 5.0;
  double annulus_angular_step_degrees = 2.0;
  std::string occurrence_model = "gaussian";
  double rake_degrees = 0.0;

  AreaSource build_source() const;
};

}  // namespace velmora
