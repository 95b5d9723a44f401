#pragma once

// Reading the source records of the project file. Each source writes its own record (to_dict);
// these readers refuse keys the record does not have, apply the defaults of the optional keys and
// take numbers as JSON numbers or numeric texts. Every failure is a ValidationError at the path of
// the value it is about: "sources[0].mfd.b_value: must be a number.", a missing key
// "sources[0].trace: is required.", a broken construction rule at the record's path
// ("sources[0].mfd: b-value must be greater than zero.").

#include <memory>

#include "velmora/core/document_value.hpp"
#include "velmora/core/json_fwd.hpp"
#include "velmora/core/sources/magnitude_frequency.hpp"
#include "velmora/core/sources/seismic_source.hpp"

namespace velmora {

// {"a_value", "b_value", "min_magnitude", "max_magnitude", "bin_width"}.
Json mfd_to_dict(const TruncatedGutenbergRichter& mfd);
// The first four keys required, "bin_width" optional (0.1).
TruncatedGutenbergRichter mfd_from_dict(const DocumentValue& data);

// Refuses the keys that a record of its "type" does not have (when the type is one of the three),
// reads "name", "source_id", "tectonic_region" (optional, "Active Shallow Crust") and "mfd", then
// "type", and builds the point, fault or area source it names; any other type is refused with
// "{path}.type: Unsupported seismic source type: {type}" (without a full stop).
std::shared_ptr<const ModeledSource> source_from_dict(const DocumentValue& data);

}  // namespace velmora
