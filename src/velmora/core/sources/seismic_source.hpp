#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/core/function_ref.hpp"
#include "velmora/core/geometry/distance_measures.hpp"
#include "velmora/core/geometry/earthquake_event.hpp"
#include "velmora/core/geometry/geo_point.hpp"
#include "velmora/core/interned_text.hpp"
#include "velmora/core/json_fwd.hpp"
#include "velmora/core/sources/magnitude_frequency.hpp"

namespace velmora {

// Receives each event of a source, in the source's order. The event is valid during the call.
using EventSink = FunctionRef<void(const EarthquakeEvent&)>;

// What a source knows of one of its events at the site it prepared them for, so that the engine
// need not work it out again.
struct SiteEventFacts {
  // The event's distances to the site as the engine measures them when it builds no rupture of its
  // own (to the event's rupture when it has one, else as a point), or null.
  const DistanceMeasures* distances = nullptr;
  // True when the event differs from the block's event just before it only in the latitude and
  // longitude of its hypocentre and in its annual rate (a fault's cells of one magnitude bin).
  bool moved_copy_of_previous = false;
  // How many events this one stands for when a source gives its events in groups: itself, then as
  // many moved copies of it as follow, each with the same annual rate.
  std::uint32_t group_size = 1;
};

// Receives each event of a block with what the source knows of it; both are valid during the call.
using SiteEventSink = FunctionRef<void(const EarthquakeEvent&, const SiteEventFacts&)>;

// A source's events at one site, prepared once. The events come in blocks that may be generated
// in any order and from several threads at once; taken in block order, they are the source's
// events in its own order.
class SiteEvents {
 public:
  virtual ~SiteEvents() = default;

  virtual std::size_t block_count() const noexcept = 0;
  virtual void for_each_event_in_block(std::size_t block, EventSink sink) const = 0;
  // The same events with what the source knows of them; by default nothing.
  virtual void for_each_site_event_in_block(std::size_t block, SiteEventSink sink) const;
  // The same events, where the source can, in groups of an event and the moved copies of it that
  // follow with the same annual rate, each group given once (SiteEventFacts::group_size); for
  // readers that cannot tell a moved copy from its original. By default every event is a group of one.
  virtual void for_each_site_event_group_in_block(std::size_t block, SiteEventSink sink) const;

  // Every block, in order.
  void for_each_event(EventSink sink) const;

 protected:
  SiteEvents() = default;
  SiteEvents(const SiteEvents&) = default;
  SiteEvents& operator=(const SiteEvents&) = default;
};

// What the engine reads from a source. Point, fault and area sources derive from it through
// ModeledSource. Sources are immutable and stream their events to a sink instead of building a
// list: an area source can yield millions of them.
class SeismicSource {
 public:
  virtual ~SeismicSource() = default;

  virtual const std::string& source_id() const noexcept = 0;
  virtual std::string_view source_type() const noexcept = 0;

  // The source's site-independent events, in a fixed order.
  virtual void for_each_event(EventSink sink) const = 0;

  // The events the engine integrates for one site; they refer to this source, which must outlive
  // them. Sources whose events do not depend on the site give for_each_event as one block; area
  // sources place their events around the site instead, and a Gaussian area source integrates
  // with the effective expanded polygon when one is given (others ignore it).
  virtual std::unique_ptr<const SiteEvents> events_at_site(
      const GeoPoint& site, const std::vector<GeoPoint>* effective_expanded_polygon = nullptr) const;

  // events_at_site(site, effective_expanded_polygon), every block in order.
  void for_each_event_for_site(const GeoPoint& site, EventSink sink,
                               const std::vector<GeoPoint>* effective_expanded_polygon = nullptr) const;

 protected:
  SeismicSource() = default;
  SeismicSource(const SeismicSource&) = default;
  SeismicSource& operator=(const SeismicSource&) = default;
};

using SourcePtr = std::shared_ptr<const SeismicSource>;

// What every source kind of a project carries besides its own geometry.
struct SourceCommonFields {
  std::string name;
  std::string source_id;
  TruncatedGutenbergRichter mfd;
  std::string tectonic_region = "Active Shallow Crust";
};

// Common base of the source kinds a project models (point, fault, area): a named source with a
// magnitude-frequency distribution. The name, the ID and the tectonic region are checked, in that
// order, then that every magnitude bin's rate is a finite number (a_value and b_value can ask for
// rates beyond the range of doubles), before any check of the kind itself.
class ModeledSource : public SeismicSource {
 public:
  const std::string& name() const noexcept { return common_.name; }
  const std::string& source_id() const noexcept final { return common_.source_id; }
  const TruncatedGutenbergRichter& mfd() const noexcept { return common_.mfd; }
  const std::string& tectonic_region() const noexcept { return common_.tectonic_region; }

  // Shortest distance from the site point to any hypocentre the source can produce, km.
  virtual double minimum_distance_km(const GeoPoint& site) const = 0;

  // About how many events the source yields at the site, found without producing them (magnitude
  // bins x depths x spatial points x planes, an upper estimate where the geometry decides). A
  // double: the product can exceed any integer type.
  virtual double estimated_event_count(const GeoPoint& site) const = 0;

  // The source's stored record: "type", "name", "source_id", "tectonic_region", "mfd", then the
  // keys of its kind.
  virtual Json to_dict() const = 0;

 protected:
  explicit ModeledSource(SourceCommonFields common);

  // The first five keys of every record.
  Json common_dict() const;
  // The ID as events carry it.
  const InternedText& event_source_id() const noexcept { return event_source_id_; }

 private:
  SourceCommonFields common_;
  InternedText event_source_id_;
};

}  // namespace velmora
