#include "velmora/core/geometry/rupture_surface.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "velmora/core/errors.hpp"
#include "velmora/core/geometry/angles.hpp"
#include "velmora/core/geometry/planar.hpp"

namespace velmora {
namespace {

// Quadrilateral sides whose cross product with the site is this small pass through the site.
constexpr double ON_SIDE_TOLERANCE = 1e-12;

struct Vec3 {
  double x;
  double y;
  double z;
};

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double length(Vec3 a) { return std::sqrt(dot(a, a)); }

// Distance from p to the closest point of triangle abc, found by Voronoi regions (vertex a, b,
// edge ab, vertex c, edge ac, edge bc, face) in that order.
double point_triangle_distance(Vec3 p, Vec3 a, Vec3 b, Vec3 c) {
  const Vec3 ab = b - a;
  const Vec3 ac = c - a;
  const Vec3 ap = p - a;
  const double d1 = dot(ab, ap);
  const double d2 = dot(ac, ap);
  if (d1 <= 0.0 && d2 <= 0.0) return length(ap);

  const Vec3 bp = p - b;
  const double d3 = dot(ab, bp);
  const double d4 = dot(ac, bp);
  if (d3 >= 0.0 && d4 <= d3) return length(bp);

  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0) return length(p - (a + ab * (d1 / (d1 - d3))));

  const Vec3 cp = p - c;
  const double d5 = dot(ab, cp);
  const double d6 = dot(ac, cp);
  if (d6 >= 0.0 && d5 <= d6) return length(cp);

  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0) return length(p - (a + ac * (d2 / (d2 - d6))));

  const double va = d3 * d6 - d5 * d4;
  if (va <= 0.0 && d4 - d3 >= 0.0 && d5 - d6 >= 0.0) {
    return length(p - (b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)))));
  }

  const double q = 1.0 / (va + vb + vc);
  return length(p - (a + (ab * (vb * q) + ac * (vc * q))));
}

// Whether the planar origin lies inside the quadrilateral, its sides included: no two sides that
// do not pass through the origin see it on opposite hands. When no side decides, the origin is in
// line with every side: that happens to a vertical plane, whose quadrilateral is a sliver of width
// about 1e-16 km, for every site on the line of its trace, within the segment or far beyond its
// ends. Such a site is not declared inside; its distance to the sides tells.
bool origin_in_quadrilateral(const std::array<PlanarPoint, 4>& corners) {
  bool left = false;
  bool right = false;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const PlanarPoint a = corners[i];
    const PlanarPoint b = corners[(i + 1) % corners.size()];
    const double cross = (b.x - a.x) * (-a.y) - (b.y - a.y) * (-a.x);
    if (std::abs(cross) <= ON_SIDE_TOLERANCE) continue;
    (cross > 0.0 ? left : right) = true;
    if (left && right) return false;
  }
  return left || right;
}

// The running minima of the four distances over the segments of a trace, in the site's frame:
// the site is the planar origin and depths are measured down from the site's depth.
class SegmentScan {
 public:
  SegmentScan(double horizontal_width_km, double upper_z_km, double lower_z_km)
      : width_(horizontal_width_km), upper_z_(upper_z_km), lower_z_(lower_z_km) {}

  void add(PlanarPoint start, PlanarPoint end) {
    const double dx = end.x - start.x;
    const double dy = end.y - start.y;
    const double segment_length = std::hypot(dx, dy);
    if (!(segment_length > 0.0)) return;
    seen_segment_ = true;
    const PlanarPoint strike{dx / segment_length, dy / segment_length};
    const PlanarPoint normal{dy / segment_length, -dx / segment_length};
    const std::array<PlanarPoint, 4> corners{start, end,
                                             PlanarPoint{end.x + normal.x * width_, end.y + normal.y * width_},
                                             PlanarPoint{start.x + normal.x * width_, start.y + normal.y * width_}};

    if (origin_in_quadrilateral(corners)) {
      joyner_boore_ = 0.0;
    } else {
      for (std::size_t i = 0; i < corners.size(); ++i) {
        joyner_boore_ =
            std::min(joyner_boore_, origin_segment_distance_km(corners[i], corners[(i + 1) % corners.size()]));
      }
    }

    const Vec3 origin{0.0, 0.0, 0.0};
    const Vec3 c1{corners[0].x, corners[0].y, upper_z_};
    const Vec3 c2{corners[1].x, corners[1].y, upper_z_};
    const Vec3 c3{corners[2].x, corners[2].y, lower_z_};
    const Vec3 c4{corners[3].x, corners[3].y, lower_z_};
    rupture_ =
        std::min({rupture_, point_triangle_distance(origin, c1, c2, c3), point_triangle_distance(origin, c1, c3, c4)});

    // On equal distances the earlier segment keeps Rx.
    const double trace_distance = origin_segment_distance_km(start, end);
    if (trace_distance < rx_trace_distance_) {
      rx_trace_distance_ = trace_distance;
      rx_ = -(start.x * normal.x + start.y * normal.y);
    }

    const double along_strike = -(start.x * strike.x + start.y * strike.y);
    const double beyond_end = along_strike < 0.0              ? -along_strike
                              : along_strike > segment_length ? along_strike - segment_length
                                                              : 0.0;
    ry0_ = std::min(ry0_, beyond_end);
  }

  FaultRuptureSurface::SiteDistances result() const {
    if (!seen_segment_) throw ValidationError("Rupture trace has no non-zero-length segment.");
    return {joyner_boore_, rupture_, rx_, ry0_};
  }

 private:
  static constexpr double NONE = std::numeric_limits<double>::infinity();
  double width_;
  double upper_z_;
  double lower_z_;
  bool seen_segment_ = false;
  double joyner_boore_ = NONE;
  double rupture_ = NONE;
  double rx_trace_distance_ = NONE;
  double rx_ = 0.0;
  double ry0_ = NONE;
};

void check_point_source_inputs(const PointSourceRuptureInputs& inputs) {
  if (!(std::isfinite(inputs.rupture_aspect_ratio) && inputs.rupture_aspect_ratio > 0.0)) {
    throw ValidationError("Rupture aspect ratio must be finite and greater than zero.");
  }
  if (!(inputs.upper_seismogenic_depth_km >= 0.0 &&
        inputs.upper_seismogenic_depth_km < inputs.lower_seismogenic_depth_km &&
        std::isfinite(inputs.lower_seismogenic_depth_km))) {
    throw ValidationError("Point-source seismogenic depths are invalid.");
  }
  if (!(inputs.strike_degrees >= 0.0 && inputs.strike_degrees < 360.0)) {
    throw ValidationError("Strike must be in [0, 360).");
  }
  if (!(inputs.dip_degrees > 0.0 && inputs.dip_degrees <= 90.0)) throw ValidationError("Dip must be in (0, 90].");
}

}  // namespace

FaultRuptureSurface::FaultRuptureSurface(std::span<const GeoPoint> trace, double upper_depth_km, double lower_depth_km,
                                         double dip_degrees)
    : upper_depth_km_(upper_depth_km), lower_depth_km_(lower_depth_km), dip_degrees_(dip_degrees) {
  if (trace.size() < 2) throw ValidationError("A rupture surface requires at least two trace vertices.");
  // Infinite depths would turn every distance into NaN, so they break the depth rule too.
  if (!(std::isfinite(upper_depth_km) && std::isfinite(lower_depth_km) && upper_depth_km >= 0.0 &&
        lower_depth_km > upper_depth_km)) {
    throw ValidationError("Rupture depths are invalid.");
  }
  if (!(dip_degrees > 0.0 && dip_degrees <= 90.0)) {
    throw ValidationError("Rupture dip must be in the interval (0, 90] degrees.");
  }
  if (trace.size() == INLINE_VERTICES) {
    std::copy(trace.begin(), trace.end(), inline_trace_.begin());
  } else {
    shared_trace_ = std::make_shared<const std::vector<GeoPoint>>(trace.begin(), trace.end());
  }
  horizontal_width_km_ = (lower_depth_km - upper_depth_km) / std::tan(radians(dip_degrees));
}

std::span<const GeoPoint> FaultRuptureSurface::trace() const noexcept {
  if (shared_trace_) return *shared_trace_;
  return inline_trace_;
}

FaultRuptureSurface::SiteDistances FaultRuptureSurface::site_distances(const GeoPoint& site) const {
  SegmentScan scan(horizontal_width_km_, upper_depth_km_ - site.depth_km(), lower_depth_km_ - site.depth_km());
  const std::span<const GeoPoint> vertices = trace();
  PlanarPoint previous = to_local_xy_km(vertices.front(), site);
  for (std::size_t i = 1; i < vertices.size(); ++i) {
    const PlanarPoint current = to_local_xy_km(vertices[i], site);
    scan.add(previous, current);
    previous = current;
  }
  return scan.result();
}

double FaultRuptureSurface::joyner_boore_distance_km(const GeoPoint& site) const {
  return site_distances(site).joyner_boore_km;
}

double FaultRuptureSurface::rupture_distance_km(const GeoPoint& site) const { return site_distances(site).rupture_km; }

double FaultRuptureSurface::rx_distance_km(const GeoPoint& site) const { return site_distances(site).rx_km; }

double FaultRuptureSurface::ry0_distance_km(const GeoPoint& site) const { return site_distances(site).ry0_km; }

DistanceMeasures finite_rupture_distance_measures(const GeoPoint& site, const GeoPoint& hypocenter,
                                                  const FaultRuptureSurface& rupture) {
  return finite_rupture_distance_measures(site, hypocenter, rupture.site_distances(site));
}

DistanceMeasures finite_rupture_distance_measures(const GeoPoint& site, const GeoPoint& hypocenter,
                                                  const FaultRuptureSurface::SiteDistances& rupture_distances) {
  return DistanceMeasures(haversine_distance_km(site, hypocenter), hypocentral_distance_km(site, hypocenter),
                          rupture_distances.joyner_boore_km, rupture_distances.rupture_km, rupture_distances.rx_km,
                          rupture_distances.ry0_km);
}

double wc1994_rupture_area_km2(double magnitude, std::optional<double> rake_degrees) {
  if (!(std::isfinite(magnitude) && magnitude > 0.0)) {
    throw ValidationError("Magnitude must be finite and greater than zero.");
  }
  if (!rake_degrees) return std::pow(10.0, -3.49 + 0.91 * magnitude);
  const double rake = *rake_degrees;
  if (!(rake >= -180.0 && rake <= 180.0)) throw ValidationError("Rake must be finite and within [-180, 180].");
  if ((rake >= -45.0 && rake <= 45.0) || rake >= 135.0 || rake <= -135.0) {
    return std::pow(10.0, -3.42 + 0.90 * magnitude);
  }
  if (rake > 45.0 && rake < 135.0) return std::pow(10.0, -3.99 + 0.98 * magnitude);
  return std::pow(10.0, -2.87 + 0.82 * magnitude);
}

FaultRuptureSurface point_source_wc1994_surface(const PointSourceRuptureInputs& inputs) {
  check_point_source_inputs(inputs);
  const double upper = inputs.upper_seismogenic_depth_km;
  const double lower = inputs.lower_seismogenic_depth_km;
  const double dip = radians(inputs.dip_degrees);
  const double strike = inputs.strike_degrees;

  const double area = wc1994_rupture_area_km2(inputs.magnitude, inputs.rake_degrees);
  const double width = std::min(std::sqrt(area / inputs.rupture_aspect_ratio), (lower - upper) / std::sin(dip));
  const double length = area / width;
  const double half_height = 0.5 * width * std::sin(dip);
  const double half_horizontal_width = 0.5 * width * std::cos(dip);

  // Move the plane along the dip as far as it pokes out of the layer: down when its top is above
  // the layer's top, up when its bottom is below the layer's bottom.
  GeoPoint centre = inputs.hypocenter;
  double centre_depth = centre.depth_km();
  double shift = upper - centre_depth + half_height;
  if (shift < 0.0) {
    shift = lower - centre_depth - half_height;
    if (shift > 0.0) shift = 0.0;
  }
  if (shift != 0.0) {
    const double horizontal_shift = inputs.dip_degrees < 90.0 ? std::abs(shift / std::tan(dip)) : 0.0;
    centre =
        destination_point(centre, horizontal_shift, centre_depth + shift, shift > 0.0 ? strike + 90.0 : strike + 270.0);
    centre_depth += shift;
  }

  // A plane moved down to the layer's top can end a few 1e-16 km above it by rounding.
  const double top = std::max(centre_depth - half_height, upper);
  const double bottom = centre_depth + half_height;
  const GeoPoint top_middle = destination_point(centre, half_horizontal_width, top, strike + 270.0);
  const std::array<GeoPoint, 2> trace{destination_point(top_middle, length / 2.0, top, strike + 180.0),
                                      destination_point(top_middle, length / 2.0, top, strike)};
  return FaultRuptureSurface(trace, top, bottom, inputs.dip_degrees);
}

}  // namespace velmora
