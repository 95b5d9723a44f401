#pragma once

// Conversions of the published units of the model library to ln of acceleration in g. Each is
// computed literally as its model's description writes it, so that results agree to the last digits
// with other evaluations of the same equations.

#include <cmath>

namespace velmora {

inline constexpr double STANDARD_GRAVITY_M_S2 = 9.80665;
inline constexpr double STANDARD_GRAVITY_CM_S2 = 980.665;

// ln(10^(log10 y - 2) / 9.80665): y in cm/s^2.
inline double ln_g_from_log10_cm_s2(double log10_y) {
  return std::log(std::pow(10.0, log10_y - 2.0) / STANDARD_GRAVITY_M_S2);
}

// ln(10^(log10 y) / 9.80665): y in m/s^2.
inline double ln_g_from_log10_m_s2(double log10_y) { return std::log(std::pow(10.0, log10_y) / STANDARD_GRAVITY_M_S2); }

}  // namespace velmora
