#pragma once

// Reading the source records of the project file. Each source writes its own record (to_dict);
// these readers apply the defaults of the optional keys and take numbers as JSON numbers or
// numeric texts. They report the specific error: a missing key or a value of the wrong kind as
// std::invalid_argument, a broken construction rule as ValidationError.

#include <memory>

#include "velmora/core/json_fwd.hpp"
#include "velmora/core/sources/magnitude_frequency.hpp"
#include "velmora/core/sources/seismic_source.hpp"

namespace velmora {

// {"a_value", "b_value", "min_magnitude", "max_magnitude", "bin_width"}.
Json mfd_to_dict(const TruncatedGutenbergRichter& mfd);
// The first four keys required, "bin_width" optional (0.1).
TruncatedGutenbergRichter mfd_from_dict(const Json& data);

// Reads "name", "source_id", "tectonic_region" (optional, "Active Shallow Crust") and "mfd", then
// "type", and builds the point, fault or area source it names; any other type is unsupported.
std::shared_ptr<const ModeledSource> source_from_dict(const Json& data);

}  // namespace velmora
