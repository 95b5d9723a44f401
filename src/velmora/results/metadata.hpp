#pragma once

#include <any>
#include <map>
#include <string>

#include "velmora/core/json_fwd.hpp"

namespace velmora {

// Free-form metadata attached to a run, as the caller assembles it.
using Metadata = std::map<std::string, std::any>;

// The JSON form of metadata, recursively: null (std::nullptr_t), booleans, integers, floating-point
// numbers and texts (std::string, std::string_view, const char*) stay as they are; sequences
// (std::vector of std::any, of Json or of a scalar type) become arrays; maps from texts, integers
// or doubles to std::any become objects whose keys are the keys' textual form; a Json value is
// taken as it is. Any other value throws ValidationError
// "Metadata value is not JSON serializable: {type_name}." naming the value's type.
Json normalize_metadata(const Metadata& metadata);
Json normalize_metadata_value(const std::any& value);

}  // namespace velmora
