#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/core/geometry/site.hpp"
#include "velmora/core/hazard/hazard_map.hpp"

namespace velmora {

// The sites of a map that one process has computed, or gathered so far, in site order.
struct MapSiteResults {
  std::vector<HazardMapPoint> points;
  std::vector<HazardMapFailure> failures;
};

// The results of one consecutive block of a map's sites at several rates, as bytes sent from one
// process to another: per map in order, per site in order, its intensity level as the exact bits
// of the double or its failure message. `block` must be the sites each of `maps` was computed for.
std::string encode_map_share(std::span<const Site> block, std::span<const HazardMap> maps);

// Appends the sites of an encoded block to each map's results (`maps[m]` for the m-th map
// encoded), each built from the site exactly as the engine builds it. Throws std::runtime_error
// when the bytes do not fit the block and the number of maps.
void decode_map_share(std::string_view bytes, std::span<const Site> block, std::span<MapSiteResults> maps);

}  // namespace velmora
