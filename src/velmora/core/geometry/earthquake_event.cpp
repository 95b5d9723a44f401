#include "velmora/core/geometry/earthquake_event.hpp"

#include <cmath>
#include <utility>

#include "velmora/core/errors.hpp"

namespace velmora {

EarthquakeEvent::EarthquakeEvent(Fields fields) : fields_(std::move(fields)) {
  // Both finiteness tests come before the sign tests, so a NaN magnitude is reported even when
  // the rate is also bad.
  if (fields_.source_id.blank()) throw ValidationError("Event source ID must not be empty.");
  if (!std::isfinite(fields_.magnitude)) throw ValidationError("Event magnitude must be finite.");
  if (!std::isfinite(fields_.annual_rate)) throw ValidationError("Event annual rate must be finite.");
  if (fields_.magnitude <= 0.0) throw ValidationError("Event magnitude must be greater than zero.");
  if (fields_.annual_rate <= 0.0) throw ValidationError("Event annual rate must be greater than zero.");
}

}  // namespace velmora
