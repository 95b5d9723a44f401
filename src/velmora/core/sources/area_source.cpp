/*
 * Integrates a polygon around a given site into weighted points and turns them into earthquake
 * events, one block per magnitude bin with a positive rate. The constructor runs the source's own
 * fields through checks, so the later methods can rely on valid, normalised values. For a site,
 * either rings or angular sectors are crossed with the depths and nodal planes into branches,
 * which a read-only object then uses to split each bin's rate on demand. Ring weights, Gaussian
 * records, the count estimate and the shortest distance are worked out from the same stored fields
 * at each call.
 */
#include "velmora/core/sources/area_source.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "velmora/core/errors.hpp"
#include "velmora/core/exact_sum.hpp"
#include "velmora/core/geometry/planar.hpp"
#include "velmora/core/json_values.hpp"
#include "velmora/core/sources/branch_events.hpp"

namespace velmora {
namespace {

// Like the checks below, it hands its argument back, so the constructor can check and store a
// field in one initialiser. A depth of 0 is accepted.
double checked_depth(double depth_km) {
  // Finiteness comes first because a NaN would pass the comparison with zero below.
  if (!std::isfinite(depth_km)) throw ValidationError("Hypocentral depth must be finite.");
  if (depth_km < 0.0) throw ValidationError("Hypocentral depth must not be negative.");
  return depth_km;
}

// Zero must be refused because estimated_event_count divides by the width.
double checked_width(double width_km) {
  if (!(std::isfinite(width_km) && width_km > 0.0)) {
    throw ValidationError("Area-source annulus width must be finite and greater than zero.");
  }
  return width_km;
}

// The range first, then the ray cap, so a step too fine to integrate fails when the source is
// read rather than in the middle of a run.
double checked_angular_step(double step_degrees) {
  // Written as a negated range so that a NaN, which fails both comparisons, is refused as well.
  if (!(step_degrees > 0.0 && step_degrees <= 30.0)) {
    throw ValidationError("Area-source angular step must be in the interval (0, 30] degrees.");
  }
  // The returned count is dropped; the call is made for the exception it can throw.
  polar_ray_count(step_degrees);
  return step_degrees;
}

// Checked whatever the occurrence model, so a uniform source with a negative ratio is refused too.
double checked_expansion_ratio(double ratio) {
  if (!(std::isfinite(ratio) && ratio >= 0.0)) {
    throw ValidationError("Area-source boundary expansion ratio must be finite and non-negative.");
  }
  return ratio;
}

// The match is case-sensitive, so "Gaussian" is refused. is_gaussian() compares the stored text,
// and any other spelling let through here would be integrated as uniform.
std::string checked_occurrence_model(std::string model) {
  if (model != "uniform" && model != "gaussian") {
    throw ValidationError("Area-source occurrence model must be 'uniform' or 'gaussian'.");
  }
  return model;
}

std::int64_t checked_annulus_count(std::int64_t count) {
  if (count < 2) {
    throw ValidationError("Gaussian area-source annulus count must be an integer greater than or equal to 2.");
  }
  return count;
}

// One way an event of the source can occur at a site: where, with which share of the bin's rate,
// on which plane.
struct Branch {
  GeoPoint location;
  // Product of the depth, spatial and plane weights; multiplied by a bin's annual rate it gives
  // the event's rate.
  double weight;
  NodalPlane plane;
};

// The events of one area source at one site. Everything is prepared on construction and only
// read afterwards, so blocks can be generated from several threads at once.
class AreaSiteEvents final : public SiteEvents {
 public:
  // Events without ruptures are points whose distances to the site are measured here, once for all
  // magnitude bins.
  AreaSiteEvents(const InternedText& source_id, std::vector<MagnitudeBin> bins, std::vector<Branch> branches,
                 bool with_ruptures, const GeoPoint& site)
      : source_id_(source_id), bins_(std::move(bins)), branches_(std::move(branches)), with_ruptures_(with_ruptures) {
    // With ruptures the distance list stays empty, and the event loop passes a null pointer
    // instead of indexing it.
    if (with_ruptures_) return;
    branch_distances_.reserve(branches_.size());
    for (const Branch& branch : branches_) {
      branch_distances_.push_back(point_event_distance_measures(site, branch.location));
    }
  }

  // Blocks number the kept bins only, so a block index need not match an index into the magnitude
  // distribution's own bins.
  std::size_t block_count() const noexcept override { return bins_.size(); }

  void for_each_event_in_block(std::size_t block, EventSink sink) const override {
    for_each_site_event_in_block(block, [&](const EarthquakeEvent& event, const SiteEventFacts&) { sink(event); });
  }

  // The bin's rate split over the branches in order, the last taking what the others leave so the
  // events of the bin sum to its rate; branches left with no rate give no event.
  void for_each_site_event_in_block(std::size_t block, SiteEventSink sink) const override {
    const MagnitudeBin& bin = bins_.at(block);
    // Local to the call because it counts branches as it goes; sharing one between blocks would
    // mix their rates.
    BranchRates rates(bin.annual_rate, branches_.size());
    for (std::size_t i = 0; i < branches_.size(); ++i) {
      // Must be called for every branch, even one skipped on the next line, since the last branch
      // is recognised by the number of calls. A bin rate of 0.01 with weights 0.25, 0.25 and 0.5
      // gives 0.0025, 0.0025 and then 0.01 - 0.005 = 0.005.
      const double rate = rates.next(bin.annual_rate * branches_[i].weight);
      if (!(rate > 0.0)) continue;
      // The distances pointer refers to this object's own list, so it is valid only while the
      // object lives.
      sink(event_of(branches_[i], bin.magnitude, rate),
           SiteEventFacts{.distances = with_ruptures_ ? nullptr : &branch_distances_[i]});
    }
  }

 private:
  EarthquakeEvent event_of(const Branch& branch, double magnitude, double rate) const {
    const NodalPlane& plane = branch.plane;
    EarthquakeEvent::Fields event{.source_id = source_id_,
                                  .magnitude = magnitude,
                                  .annual_rate = rate,
                                  .hypocenter = branch.location,
                                  .rake_degrees = plane.rake_degrees,
                                  .dip_degrees = plane.dip_degrees,
                                  .strike_degrees = plane.strike_degrees};
    // Comes after the other fields are set, because the rupture is built from the event's
    // hypocentre, magnitude, strike, dip and rake.
    if (with_ruptures_) add_point_source_rupture(event);
    return EarthquakeEvent(std::move(event));
  }

  InternedText source_id_;
  std::vector<MagnitudeBin> bins_;  // the source's bins with a positive rate
  std::vector<Branch> branches_;
  bool with_ruptures_;
  std::vector<DistanceMeasures> branch_distances_;  // by branch, for events without ruptures
};

std::vector<MagnitudeBin> positive_rate_bins(const TruncatedGutenbergRichter& mfd) {
  std::vector<MagnitudeBin> bins;
  for (const MagnitudeBin& bin : mfd.bins()) {
    if (bin.annual_rate > 0.0) bins.push_back(bin);
  }
  return bins;
}

// Every (depth, spatial point, plane) combination, depth-major, after checking their number.
// `place(point, depth)` gives a point's location at a depth.
template <typename Point, typename Place>
std::vector<Branch> branches_of(std::span<const DepthWeight> depths, std::span<const Point> points,
                                std::span<const NodalPlane> planes, Place place) {
  // Multiplied as doubles so that the product cannot wrap around before it is compared with the
  // limit. For example, 2 depths, 3600 sectors and 3 planes make 21,600 branches.
  const double count =
      static_cast<double>(depths.size()) * static_cast<double>(points.size()) * static_cast<double>(planes.size());
  if (!(count <= AreaSource::MAX_SITE_BRANCHES)) {
    throw ValidationError("Area-source events at a site exceed 10000000 per magnitude bin.");
  }
  std::vector<Branch> branches;
  branches.reserve(static_cast<std::size_t>(count));
  // The nesting order decides which branch is last and so takes the remainder of the rate: the
  // last plane at the last point of the last depth. With no points the result is empty and the
  // bins give no events.
  for (const DepthWeight& depth : depths) {
    for (const Point& point : points) {
      const GeoPoint location = place(point, depth.depth_km);
      // A depth weight of 0.6 and a point weight of 0.5 give 0.3, and a plane of weight 0.25 then
      // makes a branch of 0.075.
      const double spatial_weight = depth.weight * point.weight;
      for (const NodalPlane& plane : planes) {
        branches.push_back({.location = location, .weight = spatial_weight * plane.weight, .plane = plane});
      }
    }
  }
  return branches;
}

}  // namespace

// Members are initialised in their declaration order, which matters here: the depth and the rake
// must be stored before the distributions that fall back on them. Moving the common fields out
// first leaves the other fields intact.
AreaSource::AreaSource(Fields fields)
    : ModeledSource(std::move(fields.common)),
      rake_degrees_(checked_optional_rake(fields.rake_degrees)),
      polygon_(validate_simple_polygon(fields.polygon)),
      hypocentral_depth_km_(checked_depth(fields.hypocentral_depth_km)),
      depths_(validate_depth_distribution(fields.hypocentral_depth_distribution, hypocentral_depth_km_)),
      planes_(validate_nodal_plane_distribution(fields.nodal_plane_distribution, rake_degrees_)),
      annulus_width_km_(checked_width(fields.annulus_width_km)),
      annulus_angular_step_degrees_(checked_angular_step(fields.annulus_angular_step_degrees)),
      boundary_expansion_ratio_(checked_expansion_ratio(fields.boundary_expansion_ratio)),
      occurrence_model_(checked_occurrence_model(std::move(fields.occurrence_model))),
      gaussian_annulus_count_(checked_annulus_count(fields.gaussian_annulus_count)) {}

// Exact comparison works because the default plane is built from these very values, and
// normalisation sets the weight of a lone plane to exactly 1.
bool AreaSource::has_trivial_planes() const noexcept {
  return planes_.size() == 1 && planes_[0].strike_degrees == 0.0 && planes_[0].dip_degrees == 90.0 &&
         planes_[0].weight == 1.0;
}

void AreaSource::for_each_event(EventSink) const {
  throw ValidationError(
      "Area-source events are site-dependent under annulus integration; use iter_events_for_site(site) or "
      "HazardEngine.");
}

std::unique_ptr<const SiteEvents> AreaSource::events_at_site(
    const GeoPoint& site, const std::vector<GeoPoint>* effective_expanded_polygon) const {
  std::vector<Branch> branches;
  // Rings carry a distance but no direction, which is enough for point events. Only this path uses
  // the effective expanded polygon.
  if (has_trivial_planes()) {
    const std::vector<DistanceWeight> rings = annulus_distance_weights(site, effective_expanded_polygon);
    branches = branches_of<DistanceWeight>(depths_, rings, planes_, [&](const DistanceWeight& ring, double depth_km) {
      return destination_point(site, ring.distance_km, depth_km, 0.0);
    });
  } else {
    // The direction from the site matters here, so both occurrence models integrate the source's
    // own polygon by sector, weighted by area.
    const std::vector<SectorPoint> sectors =
        polygon_annular_sector_points(site, polygon_, annulus_width_km_, annulus_angular_step_degrees_);
    branches = branches_of<SectorPoint>(depths_, sectors, planes_, [&](const SectorPoint& sector, double depth_km) {
      return destination_point(site, sector.distance_km, depth_km, sector.azimuth_degrees);
    });
  }
  // The rupture flag has to agree with the path chosen above: ring events get measured point
  // distances, sector events get ruptures.
  return std::make_unique<const AreaSiteEvents>(event_source_id(), positive_rate_bins(mfd()), std::move(branches),
                                                !has_trivial_planes(), site);
}

std::vector<DistanceWeight> AreaSource::annulus_distance_weights(
    const GeoPoint& site, const std::vector<GeoPoint>* effective_expanded_polygon) const {
  // A uniform source ignores the effective expanded polygon even when one is given.
  if (!is_gaussian()) {
    return polygon_annulus_distance_weights(site, polygon_, annulus_width_km_, annulus_angular_step_degrees_);
  }
  return polygon_gaussian_annulus_distance_weights(site, polygon_, expanded_polygon(effective_expanded_polygon),
                                                   annulus_width_km_, annulus_angular_step_degrees_);
}

std::vector<GaussianAnnulusRecord> AreaSource::gaussian_annulus_records(
    const GeoPoint& site, const std::vector<GeoPoint>* effective_expanded_polygon) const {
  if (!is_gaussian()) throw ValidationError("Gaussian annulus records require occurrence_model='gaussian'.");
  return polygon_gaussian_annulus_records(site, polygon_, expanded_polygon(effective_expanded_polygon),
                                          annulus_width_km_, annulus_angular_step_degrees_);
}

std::vector<GeoPoint> AreaSource::expanded_polygon(const std::vector<GeoPoint>* effective_expanded_polygon) const {
  // Only a null pointer leads to the source's own expansion; a given polygon is copied as it
  // stands, even an empty one.
  if (effective_expanded_polygon) return *effective_expanded_polygon;
  return expand_polygon_by_equivalent_radius(polygon_, boundary_expansion_ratio_);
}

double AreaSource::estimated_event_count(const GeoPoint& site) const {
  double extent_km = 0.0;
  // The farthest point of a polygon from any site is one of its vertices, so the vertices alone
  // give the reach.
  for (const GeoPoint& vertex : polygon_) {
    const PlanarPoint xy = local_xy_km(site, vertex);
    extent_km = std::max(extent_km, std::hypot(xy.x, xy.y));
  }
  // The integration's own counts, formed in double so that no step or width can overflow them.
  const double rings = std::max(1.0, std::ceil(extent_km / annulus_width_km_));
  // A reach of 95 km with 10 km rings gives 10 rings, and a 1 degree step gives 360 rays, so 3600
  // points with sectors or 10 without.
  const double rays = std::max(12.0, std::ceil(360.0 / annulus_angular_step_degrees_));
  const double spatial_points = has_trivial_planes() ? rings : rays * rings;
  // Counts bins of zero rate too, although events_at_site drops them.
  return static_cast<double>(mfd().bins().size()) * static_cast<double>(depths_.size()) * spatial_points *
         static_cast<double>(planes_.size());
}

double AreaSource::minimum_distance_km(const GeoPoint& site) const {
  const double horizontal_km = point_in_polygon(site, polygon_) ? 0.0 : polygon_boundary_distance_km(site, polygon_);
  double nearest = std::numeric_limits<double>::infinity();
  // The depth list is never empty, so the infinity is always replaced. At 30 km horizontally from
  // a site at depth 0, depths of 40 and 72 km give 50 and 78 km, and 50 is returned.
  for (const DepthWeight& depth : depths_) {
    nearest = std::min(nearest, std::hypot(horizontal_km, depth.depth_km - site.depth_km()));
  }
  return nearest;
}

// Writes the stored form, so a distribution left empty on input appears as its one default entry
// with weight 1.
Json AreaSource::to_dict() const {
  Json data = common_dict();
  data["polygon"] = points_to_json(polygon_);
  data["hypocentral_depth_km"] = hypocentral_depth_km_;
  data["hypocentral_depth_distribution"] = depth_distribution_to_json(depths_);
  data["annulus_width_km"] = annulus_width_km_;
  data["annulus_angular_step_degrees"] = annulus_angular_step_degrees_;
  data["boundary_expansion_ratio"] = boundary_expansion_ratio_;
  data["occurrence_model"] = occurrence_model_;
  data["gaussian_annulus_count"] = gaussian_annulus_count_;
  // An absent rake is written as null, although the default plane then shows a rake of 0.
  data["rake_degrees"] = rake_degrees_ ? Json(*rake_degrees_) : Json(nullptr);
  data["nodal_plane_distribution"] = nodal_plane_distribution_to_json(planes_);
  return data;
}

}  // namespace velmora
