#include "velmora/core/hazard/loglog_interpolation.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "velmora/core/errors.hpp"

namespace velmora {

double loglog_interpolate(double query, std::span<const double> x, std::span<const double> y,
                          std::string_view query_name) {
  // Written as "not inside" so that a NaN query is refused as well.
  if (!(query >= x.front() && query <= x.back())) {
    throw ValidationError(std::string(query_name) + " is outside the calculated hazard-curve range.");
  }
  // The first abscissa not below the query: either the first exact match, returned without any
  // arithmetic, or the upper end of the one strict bracket.
  const auto upper = static_cast<std::size_t>(std::ranges::lower_bound(x, query) - x.begin());
  if (x[upper] == query) return y[upper];
  const std::size_t lower = upper - 1;
  if (y[lower] <= 0.0 || y[upper] <= 0.0) throw ValidationError("Log-log interpolation requires positive values.");
  const double fraction = (std::log(query) - std::log(x[lower])) / (std::log(x[upper]) - std::log(x[lower]));
  return std::exp(std::log(y[lower]) + fraction * (std::log(y[upper]) - std::log(y[lower])));
}

}  // namespace velmora
