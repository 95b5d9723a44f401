#pragma once

#include <cmath>

namespace velmora {

// A finite number above zero: what every rate, level, period and time span must be.
inline bool positive_finite(double x) { return std::isfinite(x) && x > 0.0; }

}  // namespace velmora
