#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "velmora/core/geometry/site.hpp"

namespace velmora {

// The sites of a CSV site list: a header "site_name,latitude,longitude,vs30_m_s", then one site per
// line (LF or CR LF, fields quoted as CSV quotes them, blank lines skipped). A bad line throws
// ValidationError "line {n}: {problem}" (a line that is not UTF-8 "line {n}: the text is not valid
// UTF-8."), a list of more than `max_sites` sites
// "holds more than {max_sites} sites." as soon as the next site is met.
std::vector<Site> parse_site_list(std::string_view text, std::size_t max_sites);

// A rectangle of longitudes and latitudes sampled every `spacing_deg`, from the minimum corner.
struct SiteGrid {
  double longitude_min;
  double longitude_max;
  double latitude_min;
  double latitude_max;
  double spacing_deg;
  double vs30_m_s;
};

// The number of grid nodes along one side: (max - min) / spacing + 1, a node within a billionth of
// a spacing beyond `max` included (so that 30.0 to 31.0 by 0.1 has 11). A double, so that it can
// be compared with a cap before anything is allocated.
double grid_node_count(double minimum, double maximum, double spacing);

// The grid's sites, row by row from the south-west corner, west to east; node coordinates are
// minimum + index * spacing (never a running sum), names "grid-{n}" counted from 1.
std::vector<Site> grid_sites(const SiteGrid& grid);

}  // namespace velmora
