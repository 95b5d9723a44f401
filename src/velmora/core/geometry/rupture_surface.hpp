#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "velmora/core/geometry/distance_measures.hpp"
#include "velmora/core/geometry/geo_point.hpp"

namespace velmora {

// A planar rupture: a trace at the upper depth extruded down-dip to the lower depth. The trace
// follows the right-hand rule (walking along it, the plane dips to the right); vertex depths are
// ignored. Each trace segment is extruded on its own, with no joining at bends. Immutable;
// copying is cheap and never allocates.
class FaultRuptureSurface {
 public:
  FaultRuptureSurface(std::span<const GeoPoint> trace, double upper_depth_km, double lower_depth_km,
                      double dip_degrees);

  std::span<const GeoPoint> trace() const noexcept;
  double upper_depth_km() const noexcept { return upper_depth_km_; }
  double lower_depth_km() const noexcept { return lower_depth_km_; }
  double dip_degrees() const noexcept { return dip_degrees_; }
  // (lower - upper) / tan(dip): for a vertical plane the tiny positive value tan(90°) gives.
  double horizontal_down_dip_width_km() const noexcept { return horizontal_width_km_; }

  // Distances from a site, km. Each fails when no trace segment has a non-zero length.
  double joyner_boore_distance_km(const GeoPoint& site) const;
  double rupture_distance_km(const GeoPoint& site) const;
  // Positive on the hanging-wall side, measured from the nearest segment.
  double rx_distance_km(const GeoPoint& site) const;
  double ry0_distance_km(const GeoPoint& site) const;

  // The four above, from one pass over the segments.
  struct SiteDistances {
    double joyner_boore_km;
    double rupture_km;
    double rx_km;
    double ry0_km;
  };
  SiteDistances site_distances(const GeoPoint& site) const;

 private:
  // Two-vertex traces, which every point-source rupture has, live inline so that building a
  // surface per event allocates nothing; a longer trace is one heap copy shared by all copies.
  static constexpr std::size_t INLINE_VERTICES = 2;
  std::array<GeoPoint, INLINE_VERTICES> inline_trace_{GeoPoint(0.0, 0.0), GeoPoint(0.0, 0.0)};
  std::shared_ptr<const std::vector<GeoPoint>> shared_trace_;
  double upper_depth_km_;
  double lower_depth_km_;
  double dip_degrees_;
  double horizontal_width_km_;
};

// The distances of an event with a rupture: epicentral and hypocentral from the hypocentre, the
// others from the rupture.
DistanceMeasures finite_rupture_distance_measures(const GeoPoint& site, const GeoPoint& hypocenter,
                                                  const FaultRuptureSurface& rupture);
// The same, with the rupture's distances to the site already measured (they do not depend on the
// hypocentre).
DistanceMeasures finite_rupture_distance_measures(const GeoPoint& site, const GeoPoint& hypocenter,
                                                  const FaultRuptureSurface::SiteDistances& rupture_distances);

// Wells and Coppersmith (1994) median rupture area, km²: the all-mechanism relation without a
// rake, else strike-slip (|rake| <= 45 or |rake| >= 135), reverse (45 < rake < 135) or normal.
double wc1994_rupture_area_km2(double magnitude, std::optional<double> rake_degrees);

struct PointSourceRuptureInputs {
  GeoPoint hypocenter;
  double magnitude;
  double strike_degrees;
  double dip_degrees;
  std::optional<double> rake_degrees;
  double rupture_aspect_ratio = 1.5;
  double upper_seismogenic_depth_km = 0.0;
  double lower_seismogenic_depth_km = 10.0;
};

// A rectangular rupture of the Wells-Coppersmith area around a hypocentre: as wide as the aspect
// ratio asks but no wider than the seismogenic layer allows (a clipped width makes it longer),
// centred on the hypocentre unless that would take it out of the layer, in which case it is moved
// along the dip until it touches the layer's top or bottom. The trace has two vertices.
FaultRuptureSurface point_source_wc1994_surface(const PointSourceRuptureInputs& inputs);

}  // namespace velmora
