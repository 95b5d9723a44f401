#pragma once

// The JSON document type by name only, for headers that declare functions taking or giving one;
// units that read or build documents include velmora/core/json_values.hpp.
#include <nlohmann/json_fwd.hpp>

namespace velmora {

// The JSON document type of every file Velmora reads and writes: objects keep their key order.
using Json = nlohmann::ordered_json;

}  // namespace velmora
