/*
 * Adds up the sources' own event estimates for one site and turns a total above the cap into an
 * error that names the largest contributor.
 */
#include "velmora/core/sources/work_estimate.hpp"

#include <string>

#include "velmora/core/errors.hpp"
#include "velmora/core/format.hpp"

namespace velmora {

double estimated_event_count(const GeoPoint& site, std::span<const std::shared_ptr<const ModeledSource>> sources) {
  double total = 0.0;
  for (const auto& source : sources) total += source->estimated_event_count(site);
  return total;
}

// Sums in its own loop because the message also needs the largest single count, so one pass asks
// each source once.
void require_estimated_events_within(const GeoPoint& site,
                                     std::span<const std::shared_ptr<const ModeledSource>> sources, double max_events) {
  // Written as a negated comparison so that NaN is refused along with zero and negatives.
  if (!(max_events > 0.0)) {
    throw ValidationError("The cap on estimated events must be a number greater than zero.");
  }
  double total = 0.0;
  // Below zero, so even a first count of 0 sets heaviest; on a tie the earlier source stays.
  double largest = -1.0;
  const ModeledSource* heaviest = nullptr;
  for (const auto& source : sources) {
    const double count = source->estimated_event_count(site);
    total += count;
    if (count > largest) {
      largest = count;
      heaviest = source.get();
    }
  }
  // A total equal to the cap passes. An empty list totals 0 and returns here, before the null
  // heaviest could be read. Counts of 4e9 and 7e9 against 1e10 go on to the error, which names the
  // second source.
  if (total <= max_events) return;
  throw ValidationError("The calculation is estimated at " + format_general(total) + " events, more than the cap of " +
                        format_general(max_events) + "; source \"" + heaviest->source_id() + "\" alone gives " +
                        format_general(largest) +
                        ": coarsen its magnitude bins (bin_width), its depth or nodal-plane distribution, the ring "
                        "width (annulus_width_km) or angular step (annulus_angular_step_degrees) of area sources, or "
                        "the integration_spacing_km of fault sources.");
}

}  // namespace velmora
