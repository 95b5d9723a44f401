#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "velmora/core/function_ref.hpp"
#include "velmora/core/geometry/earthquake_event.hpp"
#include "velmora/core/geometry/geo_point.hpp"

namespace velmora {

// Receives each event of a source, in the source's order. The event is valid during the call.
using EventSink = FunctionRef<void(const EarthquakeEvent&)>;

// Common base of point, fault and area sources. Sources are immutable and stream their events to
// a sink instead of building a list: an area source can yield millions of them.
class SeismicSource {
 public:
  virtual ~SeismicSource() = default;

  virtual const std::string& source_id() const noexcept = 0;
  virtual std::string_view source_type() const noexcept = 0;

  // The source's site-independent events, in a fixed order.
  virtual void for_each_event(EventSink sink) const = 0;

  // The events the engine integrates for one site. Sources whose events do not depend on the site
  // yield for_each_event; area sources place their events around the site instead.
  virtual void for_each_event_for_site(const GeoPoint& site, EventSink sink) const { (void)site; for_each_event(sink); }

 protected:
  SeismicSource() = default;
  SeismicSource(const SeismicSource&) = default;
  SeismicSource& operator=(const SeismicSource&) = default;
};

using SourcePtr = std::shared_ptr<const SeismicSource>;

}  // namespace velmora
