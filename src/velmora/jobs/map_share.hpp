#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/core/geometry/site.hpp"
#include "velmora/core/hazard/hazard_map.hpp"

namespace velmora {

// The results of one consecutive block of a map's sites, as bytes sent from one process to
// another: per site in order, its intensity level as the exact bits of the double or its failure
// message. `block` must be the sites `map` was computed for.
std::string encode_map_share(std::span<const Site> block, const HazardMap& map);

// Appends the sites of an encoded block to a map's points and failures, each built from the site
// exactly as the engine builds it. Throws std::runtime_error when the bytes do not fit the block.
void decode_map_share(std::string_view bytes, std::span<const Site> block, std::vector<HazardMapPoint>& points,
                      std::vector<HazardMapFailure>& failures);

}  // namespace velmora
