#include "velmora/core/sources/fault_source.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

#include "velmora/core/errors.hpp"
#include "velmora/core/exact_sum.hpp"
#include "velmora/core/geometry/angles.hpp"
#include "velmora/core/geometry/planar.hpp"
#include "velmora/core/json_values.hpp"

namespace velmora {
namespace {

// The fault's own rules, in their order: the trace, then every finiteness rule before any range
// rule.
FaultSource::Fields& checked(FaultSource::Fields& fields) {
  if (fields.trace.size() < 2) throw ValidationError("A fault trace requires at least two vertices.");
  if (!std::isfinite(fields.upper_depth_km)) throw ValidationError("Upper seismogenic depth must be finite.");
  if (!std::isfinite(fields.lower_depth_km)) throw ValidationError("Lower seismogenic depth must be finite.");
  if (!std::isfinite(fields.dip_degrees)) throw ValidationError("Dip must be finite.");
  if (!std::isfinite(fields.rake_degrees)) throw ValidationError("Rake must be finite.");
  if (!std::isfinite(fields.integration_spacing_km)) {
    throw ValidationError("Fault-source integration spacing must be finite.");
  }
  if (fields.upper_depth_km < 0.0) throw ValidationError("Upper seismogenic depth must not be negative.");
  if (fields.lower_depth_km <= fields.upper_depth_km) {
    throw ValidationError("Lower depth must be greater than upper depth.");
  }
  if (!(fields.dip_degrees > 0.0 && fields.dip_degrees <= 90.0)) {
    throw ValidationError("Dip must be in the interval (0, 90] degrees.");
  }
  if (fields.rake_degrees < -180.0 || fields.rake_degrees > 180.0) {
    throw ValidationError("Rake must be between -180 and 180 degrees.");
  }
  if (fields.integration_spacing_km <= 0.0) {
    throw ValidationError("Fault-source integration spacing must be greater than zero.");
  }
  return fields;
}

// Finds the points at non-decreasing arc lengths along a trace, each search resuming at the
// segment where the previous one stopped, so a whole grid costs one pass over the segments.
class TraceWalker {
 public:
  TraceWalker(std::span<const GeoPoint> trace, std::span<const double> segment_lengths_km)
      : trace_(trace), lengths_km_(segment_lengths_km) {}

  GeoPoint point_at(double target_km, double depth_km) {
    for (; segment_ < lengths_km_.size(); ++segment_) {
      const double length_km = lengths_km_[segment_];
      if (!(length_km > 0.0)) continue;
      if (walked_km_ + length_km >= target_km) {
        // Latitude and longitude are interpolated linearly, although the lengths are great-circle ones.
        const double fraction = (target_km - walked_km_) / length_km;
        const GeoPoint& start = trace_[segment_];
        const GeoPoint& end = trace_[segment_ + 1];
        return GeoPoint(start.latitude() + fraction * (end.latitude() - start.latitude()),
                        start.longitude() + fraction * (end.longitude() - start.longitude()), depth_km);
      }
      walked_km_ += length_km;
    }
    return GeoPoint(trace_.back().latitude(), trace_.back().longitude(), depth_km);
  }

 private:
  std::span<const GeoPoint> trace_;
  std::span<const double> lengths_km_;
  std::size_t segment_ = 0;
  double walked_km_ = 0.0;
};

// A magnitude bin as the cells of a fault share it.
struct CellBin {
  double magnitude;
  double cell_rate;
};

// A fault's events, prepared once: the cell centres, the bins that yield events and the values
// every event shares; at a site, also the rupture's distances to it. Blocks (one per bin) only read
// them, so they may run concurrently.
class FaultEvents final : public SiteEvents {
 public:
  FaultEvents(const FaultSource& source, const InternedText& source_id, const GeoPoint* site)
      : source_(source),
        source_id_(source_id),
        centres_(source.integration_points()),
        width_km_((source.lower_depth_km() - source.upper_depth_km()) / std::sin(radians(source.dip_degrees()))) {
    const auto cell_count = static_cast<double>(centres_.size());
    for (const MagnitudeBin& bin : source.mfd().bins()) {
      // A positive bin rate can still underflow to zero once shared by many cells; such a bin has
      // no event to give.
      const double cell_rate = bin.annual_rate / cell_count;
      if (cell_rate > 0.0) bins_.push_back({bin.magnitude, cell_rate});
    }
    if (site != nullptr && !bins_.empty()) measure_rupture(*site);
  }

  std::size_t block_count() const noexcept override { return bins_.size(); }

  void for_each_event_in_block(std::size_t block, EventSink sink) const override {
    for_each_site_event_in_block(block, [&](const EarthquakeEvent& event, const SiteEventFacts&) { sink(event); });
  }

  // The events of a bin differ only in their hypocentres' positions along the trace; they are
  // marked as moved copies once the rupture has been measured, so that nothing the engine would
  // meet while measuring a cell is passed over.
  void for_each_site_event_in_block(std::size_t block, SiteEventSink sink) const override {
    const std::span<const DistanceMeasures> distances = cell_distances();
    for (std::size_t cell = 0; cell < centres_.size(); ++cell) {
      sink(event(bins_[block], cell), SiteEventFacts{.distances = distances.empty() ? nullptr : &distances[cell],
                                                     .moved_copy_of_previous = cell > 0 && !distances.empty()});
    }
  }

  // Once the rupture has been measured, a bin is one group: its first cell and the moved copies
  // of it in the other cells, all with the bin's cell rate.
  void for_each_site_event_group_in_block(std::size_t block, SiteEventSink sink) const override {
    if (!first_cell_distances_) {
      for_each_site_event_in_block(block, sink);
      return;
    }
    sink(event(bins_[block], 0), SiteEventFacts{.distances = &*first_cell_distances_,
                                                .group_size = static_cast<std::uint32_t>(centres_.size())});
  }

 private:
  EarthquakeEvent event(const CellBin& bin, std::size_t cell) const {
    return EarthquakeEvent({.source_id = source_id_,
                            .magnitude = bin.magnitude,
                            .annual_rate = bin.cell_rate,
                            .hypocenter = centres_[cell],
                            .rupture_surface = source_.rupture_surface(),
                            .rake_degrees = source_.rake_degrees(),
                            .dip_degrees = source_.dip_degrees(),
                            .ztor_km = source_.upper_depth_km(),
                            .width_km = width_km_});
  }

  // The rupture's distances do not depend on the cell, so the plane is measured once, with the
  // first cell. The cells' own distances (to the epicentre and the hypocentre: a great-circle
  // length and its hypotenuse with the depth) hold for every cell once they hold for one, so a
  // fault whose first cell measures has every cell measured alike. A fault the site cannot be
  // measured to keeps no distances: the engine then meets the error itself, when and if an event
  // of the fault is measured.
  void measure_rupture(const GeoPoint& site) {
    try {
      plane_ = source_.rupture_surface().site_distances(site);
      first_cell_distances_ = finite_rupture_distance_measures(site, centres_.front(), *plane_);
      site_ = site;
    } catch (const ValidationError&) {
      plane_.reset();
      first_cell_distances_.reset();
    }
  }

  // Every cell's distances, measured the first time a reader asks for cells one by one.
  std::span<const DistanceMeasures> cell_distances() const {
    if (!first_cell_distances_) return {};
    std::call_once(cells_measured_, [&] {
      cell_distances_.reserve(centres_.size());
      for (const GeoPoint& centre : centres_) {
        cell_distances_.push_back(finite_rupture_distance_measures(site_, centre, *plane_));
      }
    });
    return cell_distances_;
  }

  const FaultSource& source_;
  InternedText source_id_;
  std::vector<GeoPoint> centres_;
  double width_km_;
  std::vector<CellBin> bins_;
  GeoPoint site_{0.0, 0.0};
  std::optional<FaultRuptureSurface::SiteDistances> plane_;  // at the site; none when not measured
  std::optional<DistanceMeasures> first_cell_distances_;
  mutable std::once_flag cells_measured_;
  mutable std::vector<DistanceMeasures> cell_distances_;  // by cell, at the site
};

}  // namespace

FaultSource::FaultSource(Fields fields)
    : ModeledSource(std::move(fields.common)),
      trace_(std::move(checked(fields).trace)),
      upper_depth_km_(fields.upper_depth_km),
      lower_depth_km_(fields.lower_depth_km),
      dip_degrees_(fields.dip_degrees),
      rake_degrees_(fields.rake_degrees),
      integration_spacing_km_(fields.integration_spacing_km),
      rupture_(trace_, upper_depth_km_, lower_depth_km_, dip_degrees_) {}

std::vector<GeoPoint> FaultSource::integration_points() const {
  return polyline_midpoint_grid(trace_, (upper_depth_km_ + lower_depth_km_) / 2.0, integration_spacing_km_);
}

void FaultSource::for_each_event(EventSink sink) const {
  FaultEvents(*this, event_source_id(), nullptr).for_each_event(sink);
}

std::unique_ptr<const SiteEvents> FaultSource::events_at_site(const GeoPoint& site,
                                                              const std::vector<GeoPoint>*) const {
  return std::make_unique<const FaultEvents>(*this, event_source_id(), &site);
}

double FaultSource::estimated_event_count(const GeoPoint&) const {
  return static_cast<double>(mfd().bins().size()) * static_cast<double>(integration_points().size());
}

double FaultSource::minimum_distance_km(const GeoPoint& site) const {
  const double horizontal_km = joyner_boore_distance_km(site);
  const double vertical_km = std::max(upper_depth_km_ - site.depth_km(), 0.0);
  return std::sqrt(horizontal_km * horizontal_km + vertical_km * vertical_km);
}

double FaultSource::joyner_boore_distance_km(const GeoPoint& site) const { return polyline_distance_km(site, trace_); }

Json FaultSource::to_dict() const {
  Json data = common_dict();
  data["trace"] = points_to_json(trace_);
  data["upper_depth_km"] = upper_depth_km_;
  data["lower_depth_km"] = lower_depth_km_;
  data["dip_degrees"] = dip_degrees_;
  data["rake_degrees"] = rake_degrees_;
  data["integration_spacing_km"] = integration_spacing_km_;
  return data;
}

GeoPoint point_along_trace(std::span<const GeoPoint> trace, std::span<const double> segment_lengths_km,
                           double target_km, double depth_km) {
  return TraceWalker(trace, segment_lengths_km).point_at(target_km, depth_km);
}

std::vector<GeoPoint> polyline_midpoint_grid(std::span<const GeoPoint> trace, double depth_km, double spacing_km) {
  if (trace.size() < 2) throw ValidationError("A fault trace requires at least two vertices.");
  std::vector<double> lengths_km;
  lengths_km.reserve(trace.size() - 1);
  NeumaierSum total;
  for (std::size_t i = 1; i < trace.size(); ++i) {
    lengths_km.push_back(haversine_distance_km(trace[i - 1], trace[i]));
    total.add(lengths_km.back());
  }
  const double total_km = total.value();
  if (!(total_km > 0.0)) return {GeoPoint(trace.front().latitude(), trace.front().longitude(), depth_km)};

  // A length that is a whole number of spacings up to rounding gains no extra cell. The count is
  // checked as a double, before anything is cast or allocated; a NaN fails the check too.
  const double cells = std::ceil(total_km / spacing_km - 1e-12);
  if (!(cells <= MAX_FAULT_CELLS)) {
    throw ValidationError("Fault-source integration grid exceeds 1,000,000 cells; increase integration spacing.");
  }
  const double cell_count = std::max(1.0, cells);
  const auto count = static_cast<std::size_t>(cell_count);
  std::vector<GeoPoint> centres;
  centres.reserve(count);
  TraceWalker walker(trace, lengths_km);
  for (std::size_t i = 0; i < count; ++i) {
    centres.push_back(walker.point_at((total_km * (static_cast<double>(i) + 0.5)) / cell_count, depth_km));
  }
  return centres;
}

}  // namespace velmora
