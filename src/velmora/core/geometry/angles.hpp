#pragma once

#include <numbers>

namespace velmora {

// Degree-radian conversions written once, so every formula rounds the same way.
constexpr double radians(double degrees) noexcept { return degrees * (std::numbers::pi / 180.0); }
constexpr double degrees(double radians) noexcept { return radians * (180.0 / std::numbers::pi); }

}  // namespace velmora
