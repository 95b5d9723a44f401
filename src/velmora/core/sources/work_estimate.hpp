#pragma once

// A bound on the work of a calculation, checked before its first event: each count of a source is
// capped on its own, but their product (bins x depths x rings or sectors x planes) is not, and one
// source within every cap can ask for about 10^12 events, days of work.

#include <memory>
#include <span>

#include "velmora/core/geometry/geo_point.hpp"
#include "velmora/core/sources/seismic_source.hpp"

namespace velmora {

// The default cap on the events of one site's calculation. A large regional model (a few hundred
// sources, each at most a few million events with sectors, fine bins and several planes) stays
// below 10^9; 10^10 events is hours of work, so no realistic project meets the cap, while a
// setting that asks for days is refused at once.
inline constexpr double DEFAULT_MAX_ESTIMATED_EVENTS = 1e10;

// The sum of the sources' estimated_event_count at the site.
double estimated_event_count(const GeoPoint& site, std::span<const std::shared_ptr<const ModeledSource>> sources);

// Refuses the calculation when that sum exceeds `max_events`, with ValidationError "The
// calculation is estimated at {estimate} events, more than the cap of {cap}; source "{id}" alone
// gives {count}: coarsen ..." naming the source with most events and the settings to coarsen. A cap
// that is not a number greater than zero is refused too.
void require_estimated_events_within(const GeoPoint& site,
                                     std::span<const std::shared_ptr<const ModeledSource>> sources, double max_events);

}  // namespace velmora
