#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "velmora/core/geometry/geo_point.hpp"
#include "velmora/core/geometry/rupture_surface.hpp"
#include "velmora/core/sources/seismic_source.hpp"

namespace velmora {

// A mapped fault: a planar surface dipping to the right of the trace from the upper to the lower
// seismogenic depth. Each magnitude bin's rate is shared equally by hypocentres at the centres of
// equal cells along the trace, at mid-depth; every event carries the whole fault as its rupture.
// Immutable.
class FaultSource final : public ModeledSource {
 public:
  struct Fields {
    SourceCommonFields common;
    std::vector<GeoPoint> trace;  // vertex depths are ignored
    double upper_depth_km = 0.0;
    double lower_depth_km = 15.0;
    double dip_degrees = 90.0;
    double rake_degrees = 0.0;
    double integration_spacing_km = 10.0;  // the longest cell allowed along the trace
  };

  explicit FaultSource(Fields fields);

  std::string_view source_type() const noexcept override { return "fault"; }
  std::span<const GeoPoint> trace() const noexcept { return trace_; }
  double upper_depth_km() const noexcept { return upper_depth_km_; }
  double lower_depth_km() const noexcept { return lower_depth_km_; }
  double dip_degrees() const noexcept { return dip_degrees_; }
  double rake_degrees() const noexcept { return rake_degrees_; }
  double integration_spacing_km() const noexcept { return integration_spacing_km_; }

  // The whole fault, shared by every event.
  const FaultRuptureSurface& rupture_surface() const noexcept { return rupture_; }
  // The cell-centre hypocentres, in order along the trace, at mid-depth.
  std::vector<GeoPoint> integration_points() const;

  // Per positive-rate magnitude bin, one event per cell centre with rate / cell count; each event
  // has the fault's rupture, rake and dip, Ztor = upper depth and the down-dip width, no strike.
  // A bin whose share per cell underflows to zero yields no events.
  void for_each_event(EventSink sink) const override;
  // The same events, one block per magnitude bin that yields any.
  std::unique_ptr<const SiteEvents> events_at_site(
      const GeoPoint& site, const std::vector<GeoPoint>* effective_expanded_polygon = nullptr) const override;

  // Distance to the trace (not to the surface projection of the dipping plane) combined with how
  // far the upper depth lies below the site.
  double minimum_distance_km(const GeoPoint& site) const override;
  double estimated_event_count(const GeoPoint& site) const override;
  double joyner_boore_distance_km(const GeoPoint& site) const;

  Json to_dict() const override;

 private:
  std::vector<GeoPoint> trace_;
  double upper_depth_km_;
  double lower_depth_km_;
  double dip_degrees_;
  double rake_degrees_;
  double integration_spacing_km_;
  FaultRuptureSurface rupture_;
};

// The point at a great-circle arc length along the trace, given the trace's segment lengths:
// latitude and longitude interpolated linearly within the segment that reaches it; the last
// vertex when none does.
GeoPoint point_along_trace(std::span<const GeoPoint> trace, std::span<const double> segment_lengths_km,
                           double target_km, double depth_km);

// The most cells a fault's trace is cut into.
inline constexpr double MAX_FAULT_CELLS = 1'000'000.0;

// The centres of the fewest equal cells no longer than the spacing, at the given depth; a trace of
// zero length is one cell at its first vertex. More than 1,000,000 cells is refused before any is
// built.
std::vector<GeoPoint> polyline_midpoint_grid(std::span<const GeoPoint> trace, double depth_km, double spacing_km);

}  // namespace velmora
