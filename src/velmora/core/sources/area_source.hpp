#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "velmora/core/geometry/geo_point.hpp"
#include "velmora/core/sources/annulus_integration.hpp"
#include "velmora/core/sources/distributions.hpp"
#include "velmora/core/sources/gaussian_area.hpp"
#include "velmora/core/sources/seismic_source.hpp"

namespace velmora {

// A polygon inside which earthquakes may occur anywhere. Its events depend on the site: the
// polygon is integrated in site-centred rings (and, when the nodal planes give the direction from
// the site a meaning, angular sectors), each piece becoming events at its representative
// distance. Activity is spread uniformly or by the Gaussian model. Immutable.
class AreaSource final : public ModeledSource {
 public:
  struct Fields {
    SourceCommonFields common;
    std::vector<GeoPoint> polygon;  // vertex depths are ignored
    double hypocentral_depth_km = 10.0;
    std::vector<DepthWeight> hypocentral_depth_distribution;  // empty: the depth above
    double annulus_width_km = 10.0;
    double annulus_angular_step_degrees = 1.0;
    double boundary_expansion_ratio = 0.25;            // Gaussian model only
    std::string occurrence_model = "uniform";          // "uniform" or "gaussian", exactly
    std::int64_t gaussian_annulus_count = 5;           // stored and written; the ring count comes from the geometry
    std::optional<double> rake_degrees;                // the default plane's rake
    std::vector<NodalPlane> nodal_plane_distribution;  // empty: strike 0, dip 90, the rake above
  };

  // The most events one magnitude bin may give at a site (depths x spatial points x planes); the
  // count is checked before the site's events are prepared.
  static constexpr double MAX_SITE_BRANCHES = 10'000'000.0;

  explicit AreaSource(Fields fields);

  std::string_view source_type() const noexcept override { return "area"; }
  // The normalised polygon.
  std::span<const GeoPoint> polygon() const noexcept { return polygon_; }
  double hypocentral_depth_km() const noexcept { return hypocentral_depth_km_; }
  const std::vector<DepthWeight>& hypocentral_depth_distribution() const noexcept { return depths_; }
  double annulus_width_km() const noexcept { return annulus_width_km_; }
  double annulus_angular_step_degrees() const noexcept { return annulus_angular_step_degrees_; }
  double boundary_expansion_ratio() const noexcept { return boundary_expansion_ratio_; }
  const std::string& occurrence_model() const noexcept { return occurrence_model_; }
  bool is_gaussian() const noexcept { return occurrence_model_ == "gaussian"; }
  std::int64_t gaussian_annulus_count() const noexcept { return gaussian_annulus_count_; }
  std::optional<double> rake_degrees() const noexcept { return rake_degrees_; }
  const std::vector<NodalPlane>& nodal_plane_distribution() const noexcept { return planes_; }

  // Exactly one plane of strike 0, dip 90 and weight 1 (any rake): events are then placed due
  // north of the site by ring, without ruptures. Otherwise they come from polar sectors, each with
  // a Wells-Coppersmith rupture, whatever the occurrence model.
  bool has_trivial_planes() const noexcept;

  // Always refused: the events depend on the site.
  void for_each_event(EventSink sink) const override;

  // The events at one site, one block per magnitude bin; blocks without events when the site is
  // beyond the polygon's reach (beyond_polar_reach). The Gaussian model integrates with the
  // effective expanded polygon when given, else with the source's own expansion.
  std::unique_ptr<const SiteEvents> events_at_site(
      const GeoPoint& site, const std::vector<GeoPoint>* effective_expanded_polygon = nullptr) const override;

  // The ring pairs of the occurrence model, weights summing to 1.
  std::vector<DistanceWeight> annulus_distance_weights(
      const GeoPoint& site, const std::vector<GeoPoint>* effective_expanded_polygon = nullptr) const;
  // Gaussian model only.
  std::vector<GaussianAnnulusRecord> gaussian_annulus_records(
      const GeoPoint& site, const std::vector<GeoPoint>* effective_expanded_polygon = nullptr) const;

  double minimum_distance_km(const GeoPoint& site) const override;
  // Rings, or rays x rings when sectors are used, as the source's own polygon spans them from the
  // site (a Gaussian source's expansion adds a little).
  double estimated_event_count(const GeoPoint& site) const override;

  Json to_dict() const override;

 private:
  // The effective expanded polygon when given, else the source's own expansion.
  std::vector<GeoPoint> expanded_polygon(const std::vector<GeoPoint>* effective_expanded_polygon) const;

  // Declared in the order the constructor checks them.
  std::optional<double> rake_degrees_;
  std::vector<GeoPoint> polygon_;
  double hypocentral_depth_km_;
  std::vector<DepthWeight> depths_;
  std::vector<NodalPlane> planes_;
  double annulus_width_km_;
  double annulus_angular_step_degrees_;
  double boundary_expansion_ratio_;
  std::string occurrence_model_;
  std::int64_t gaussian_annulus_count_;
};

}  // namespace velmora
