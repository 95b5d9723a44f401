#pragma once

#include <limits>

namespace velmora::test {

// The special values that every input check is tried with.
inline constexpr double INF = std::numeric_limits<double>::infinity();
inline constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace velmora::test
