#pragma once

#include <span>
#include <string_view>

namespace velmora {

// The ordinate at `query` on the polyline through (x[i], y[i]) drawn on log-log axes. `x` must be
// non-empty, ascending (repeated values allowed) and as long as `y`. Never extrapolates:
// - a query outside [x.front(), x.back()] fails with "{query_name} is outside the calculated
//   hazard-curve range.";
// - a query equal to some x[i] returns the y of the first such i unchanged, zero included;
// - otherwise the unique interval with x[i] < query < x[i+1] is used (an interval of zero width
//   never is), and it fails with "Log-log interpolation requires positive values." when either
//   ordinate is not positive.
double loglog_interpolate(double query, std::span<const double> x, std::span<const double> y,
                          std::string_view query_name);

}  // namespace velmora
