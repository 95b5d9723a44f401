#pragma once

#include <optional>
#include <vector>

#include "velmora/core/geometry/geo_point.hpp"
#include "velmora/core/sources/distributions.hpp"
#include "velmora/core/sources/seismic_source.hpp"

namespace velmora {

// Earthquakes at one epicentre, spread over hypocentral depths and nodal planes. Immutable.
class PointSource final : public ModeledSource {
 public:
  struct Fields {
    SourceCommonFields common;
    GeoPoint location{0.0, 0.0};                              // its depth is the default hypocentral depth
    std::optional<double> rake_degrees;                       // the default plane's rake
    std::vector<DepthWeight> hypocentral_depth_distribution;  // empty: the location's depth
    std::vector<NodalPlane> nodal_plane_distribution;         // empty: strike 0, dip 90, the rake above
  };

  explicit PointSource(Fields fields);

  std::string_view source_type() const noexcept override { return "point"; }
  const GeoPoint& location() const noexcept { return location_; }
  std::optional<double> rake_degrees() const noexcept { return rake_degrees_; }
  // The normalised distributions.
  const std::vector<DepthWeight>& hypocentral_depth_distribution() const noexcept { return depths_; }
  const std::vector<NodalPlane>& nodal_plane_distribution() const noexcept { return planes_; }

  // One vertical plane of strike 0 and one depth at the location, both of weight 1: events are
  // then points, without a rupture.
  bool is_simple() const noexcept { return simple_; }

  double minimum_distance_km(const GeoPoint& site) const override;
  double estimated_event_count(const GeoPoint& site) const override;
  double epicentral_distance_km(const GeoPoint& site) const;

  // Per positive-rate magnitude bin, one event per depth and plane (depth-major) whose share of
  // the bin's rate is positive. A source that is not simple gives each event a Wells-Coppersmith
  // rupture in the 0-10 km seismogenic layer, with its top depth and width.
  void for_each_event(EventSink sink) const override;

  // The same events, one block per magnitude bin.
  std::unique_ptr<const SiteEvents> events_at_site(
      const GeoPoint& site, const std::vector<GeoPoint>* effective_expanded_polygon = nullptr) const override;

  // The events of one magnitude bin (none for a bin without a positive rate).
  void for_each_event_of_bin(const MagnitudeBin& bin, EventSink sink) const;

  Json to_dict() const override;

 private:
  GeoPoint location_;
  std::optional<double> rake_degrees_;
  std::vector<DepthWeight> depths_;
  std::vector<GeoPoint> hypocenters_;  // one per depth
  std::vector<NodalPlane> planes_;
  bool simple_;
};

}  // namespace velmora
