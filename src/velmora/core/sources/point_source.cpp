/*
 * Spreads each magnitude bin's annual rate over weighted depths and planes and hands the resulting
 * events to a sink one at a time. The constructor settles depths, hypocentres and planes once, and
 * later calls only read them. The direct route and the per-site blocks both end in
 * for_each_event_of_bin, so they yield the same events in the same order. The per-site object adds
 * distances for a source whose events are bare points, and it refers back to the source, which
 * must outlive it.
 */
#include "velmora/core/sources/point_source.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "velmora/core/errors.hpp"
#include "velmora/core/geometry/distance_measures.hpp"
#include "velmora/core/json_values.hpp"
#include "velmora/core/sources/branch_events.hpp"

namespace velmora {
namespace {

// The depth's hypocentre: the location itself at its own depth.
GeoPoint hypocenter_at(const GeoPoint& location, double depth_km) {
  return depth_km == location.depth_km() ? location : GeoPoint(location.latitude(), location.longitude(), depth_km);
}

// A point source's events as one block per magnitude bin. The events of a simple source all lie at
// its location without a rupture of their own: their distances to the site are measured here, once
// for every bin.
class BinEvents final : public SiteEvents {
 public:
  // Only a simple source gets distances here; for the others they stay empty and the sink receives
  // a null distances pointer.
  BinEvents(const PointSource& source, const GeoPoint& site)
      : source_(source),
        distances_(source.is_simple() ? std::optional(point_event_distance_measures(site, source.location()))
                                      : std::nullopt) {}
  std::size_t block_count() const noexcept override { return source_.mfd().bins().size(); }
  void for_each_event_in_block(std::size_t block, EventSink sink) const override {
    source_.for_each_event_of_bin(source_.mfd().bins()[block], sink);
  }
  void for_each_site_event_in_block(std::size_t block, SiteEventSink sink) const override {
    // The pointer leads into this object, so a sink must not keep it beyond the object's life.
    const SiteEventFacts facts{.distances = distances_ ? &*distances_ : nullptr};
    for_each_event_in_block(block, [&](const EarthquakeEvent& event) { sink(event, facts); });
  }

 private:
  const PointSource& source_;
  std::optional<DistanceMeasures> distances_;  // of a simple source's events
};

}  // namespace

// Members are initialised in declaration order, and two rely on it: depths_ reads location_, and
// planes_ reads rake_degrees_.
PointSource::PointSource(Fields fields)
    : ModeledSource(std::move(fields.common)),
      location_(fields.location),
      rake_degrees_(checked_optional_rake(fields.rake_degrees)),
      depths_(validate_depth_distribution(fields.hypocentral_depth_distribution, location_.depth_km())),
      planes_(validate_nodal_plane_distribution(fields.nodal_plane_distribution, rake_degrees_)) {
  hypocenters_.reserve(depths_.size());
  // Index d must mean the same depth in hypocenters_ and depths_, because the event loop reads
  // both with it.
  for (const DepthWeight& depth : depths_) hypocenters_.push_back(hypocenter_at(location_, depth.depth_km));
  // The comparisons are exact: a dip of 89.9 or a second depth already gives every event a
  // rupture. The rake plays no part.
  simple_ = planes_.size() == 1 && planes_[0].strike_degrees == 0.0 && planes_[0].dip_degrees == 90.0 &&
            planes_[0].weight == 1.0 && depths_.size() == 1 && depths_[0].depth_km == location_.depth_km() &&
            depths_[0].weight == 1.0;
}

// An upper bound, since bins and branches without a positive rate are counted too: 30 bins, 3
// depths and 2 planes give 180. The factors become doubles first, so the product cannot wrap
// around as an integer.
double PointSource::estimated_event_count(const GeoPoint&) const {
  return static_cast<double>(mfd().bins().size()) * static_cast<double>(depths_.size()) *
         static_cast<double>(planes_.size());
}

double PointSource::minimum_distance_km(const GeoPoint& site) const {
  // The horizontal distance is shared by all depths, so only the vertical leg varies: 30 km across
  // and 40 km down give 50 km.
  const double horizontal_km = epicentral_distance_km(site);
  double nearest = std::numeric_limits<double>::infinity();
  for (const DepthWeight& depth : depths_) {
    nearest = std::min(nearest, std::hypot(horizontal_km, depth.depth_km - site.depth_km()));
  }
  return nearest;
}

double PointSource::epicentral_distance_km(const GeoPoint& site) const {
  return haversine_distance_km(site, location_);
}

void PointSource::for_each_event(EventSink sink) const {
  for (const MagnitudeBin& bin : mfd().bins()) for_each_event_of_bin(bin, sink);
}

std::unique_ptr<const SiteEvents> PointSource::events_at_site(const GeoPoint& site,
                                                              const std::vector<GeoPoint>*) const {
  return std::make_unique<const BinEvents>(*this, site);
}

void PointSource::for_each_event_of_bin(const MagnitudeBin& bin, EventSink sink) const {
  // The negated comparison also turns away a NaN rate, which `<= 0.0` would let through.
  if (!(bin.annual_rate > 0.0)) return;
  BranchRates rates(bin.annual_rate, depths_.size() * planes_.size());
  for (std::size_t d = 0; d < depths_.size(); ++d) {
    for (const NodalPlane& plane : planes_) {
      // Each branch asks for its rate, even one skipped below, so the calls match the count given
      // to `rates`. A bin rate of 0.02 with weights 0.5 and 0.25 passes in 0.0025.
      const double rate = rates.next((bin.annual_rate * depths_[d].weight) * plane.weight);
      if (!(rate > 0.0)) continue;

      EarthquakeEvent::Fields event{.source_id = event_source_id(),
                                    .magnitude = bin.magnitude,
                                    .annual_rate = rate,
                                    .hypocenter = hypocenters_[d],
                                    .rake_degrees = plane.rake_degrees,
                                    .dip_degrees = plane.dip_degrees,
                                    .strike_degrees = plane.strike_degrees};
      // The rupture is added to the fields before they are moved into the event on the next line.
      if (!simple_) add_point_source_rupture(event);
      sink(EarthquakeEvent(std::move(event)));
    }
  }
}

Json PointSource::to_dict() const {
  Json data = common_dict();
  data["location"] = location_.to_dict();
  data["rake_degrees"] = rake_degrees_ ? Json(*rake_degrees_) : Json(nullptr);
  data["hypocentral_depth_distribution"] = depth_distribution_to_json(depths_);
  data["nodal_plane_distribution"] = nodal_plane_distribution_to_json(planes_);
  return data;
}

}  // namespace velmora
