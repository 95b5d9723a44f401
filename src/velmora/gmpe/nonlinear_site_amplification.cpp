#include "velmora/gmpe/nonlinear_site_amplification.hpp"

#include <cmath>

namespace velmora {
namespace {

// The velocities bounding the nonlinear slope (m/s) and the rock-PGA thresholds of the nonlinear
// part (g).
constexpr double V1_M_S = 180.0;
constexpr double V2_M_S = 300.0;
constexpr double VREF_M_S = 760.0;
constexpr double A1_G = 0.03;
constexpr double A2_G = 0.09;
constexpr double PGA_LOW_G = 0.06;
constexpr double PGA_REF_G = 0.1;

// Slope of the nonlinear term: full below V1, tapering to zero at Vref.
double nonlinear_slope(double vs30_m_s, const SiteAmplificationCoefficients& site) {
  if (vs30_m_s <= V1_M_S) return site.b1;
  if (vs30_m_s <= V2_M_S) {
    return (site.b1 - site.b2) * std::log(vs30_m_s / V2_M_S) / std::log(V1_M_S / V2_M_S) + site.b2;
  }
  if (vs30_m_s < VREF_M_S) return site.b2 * std::log(vs30_m_s / VREF_M_S) / std::log(V2_M_S / VREF_M_S);
  return 0.0;
}

// Constant below A1, logarithmic above A2, and a cubic between them that meets both in value and
// slope.
double nonlinear_term(double slope, double rock_pga_g) {
  const double low = slope * std::log(PGA_LOW_G / PGA_REF_G);
  if (rock_pga_g <= A1_G) return low;
  if (rock_pga_g <= A2_G) {
    const double dx = std::log(A2_G / A1_G);
    const double dy = slope * std::log(A2_G / PGA_LOW_G);
    const double c = (3.0 * dy - slope * dx) / (dx * dx);
    const double d = -(2.0 * dy - slope * dx) / (dx * dx * dx);
    const double x = std::log(rock_pga_g / A1_G);
    return low + c * x * x + d * x * x * x;
  }
  return slope * std::log(rock_pga_g / PGA_REF_G);
}

}  // namespace

double nonlinear_site_amplification_ln(double vs30_m_s, double rock_pga_g, const SiteAmplificationCoefficients& site) {
  return site.b_lin * std::log(vs30_m_s / VREF_M_S) + nonlinear_term(nonlinear_slope(vs30_m_s, site), rock_pga_g);
}

}  // namespace velmora
