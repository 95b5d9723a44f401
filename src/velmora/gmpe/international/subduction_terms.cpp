#include "velmora/gmpe/international/subduction_terms.hpp"

#include <algorithm>
#include <cmath>

namespace velmora::subduction {
namespace {

// Near-source saturation: R + C4 exp(THETA9 (M - 6)), C4 in km.
constexpr double C4_KM = 10.0;
constexpr double THETA9 = 0.4;
// Change of the geometric spreading with magnitude.
constexpr double THETA3 = 0.1;
// The nonlinear site response: c and n of ln(A + c q^n).
constexpr double SITE_C = 1.88;
constexpr double SITE_N = 1.18;
// The site-amplification part of the within-event deviation.
constexpr double PHI_AMP = 0.3;
// The depth at which the intraslab offset forms add the offset alone (km).
constexpr double OFFSET_REFERENCE_DEPTH_KM = 50.0;

}  // namespace

double intraslab_offset_shift(double offset, double slope_per_km, double depth_km) noexcept {
  return offset + slope_per_km * (std::min(depth_km, INTRASLAB_DEPTH_CAP_KM) - OFFSET_REFERENCE_DEPTH_KM);
}

double magnitude_distance_term(const MagnitudeDistanceScaling& scaling, double magnitude, double distance_km) noexcept {
  const double below_hinge =
      magnitude <= scaling.hinge_magnitude ? scaling.slope_below_hinge * (magnitude - scaling.hinge_magnitude) : 0.0;
  const double saturated_km = distance_km + C4_KM * std::exp(THETA9 * (magnitude - 6.0));
  return scaling.quadratic * (10.0 - magnitude) * (10.0 - magnitude) + below_hinge + scaling.intercept +
         (scaling.geometric + THETA3 * (magnitude - scaling.reference_magnitude)) * std::log(saturated_km) +
         scaling.anelastic_per_km * distance_km;
}

double capped_vs30_ratio(const SiteCoefficients& site, double vs30_m_s) noexcept {
  return std::min(vs30_m_s, VS30_CAP_M_S) / site.vlin_m_s;
}

double site_term(const SiteCoefficients& site, double vs30_m_s, bool linear, double rock_pga_g) noexcept {
  const double ratio = capped_vs30_ratio(site, vs30_m_s);
  const double response =
      linear ? site.b * SITE_N * std::log(ratio)
             : site.b * (std::log(rock_pga_g + SITE_C * std::pow(ratio, SITE_N)) - std::log(rock_pga_g + SITE_C));
  return site.a12 * std::log(ratio) + response;
}

double reference_rock_site_term(const SiteCoefficients& site) noexcept {
  return site_term(site, VS30_CAP_M_S, true, 0.0);
}

double site_response_slope(double b, double rock_pga_g, double vs30_ratio) noexcept {
  return b * rock_pga_g * (-1.0 / (rock_pga_g + SITE_C) + 1.0 / (rock_pga_g + SITE_C * std::pow(vs30_ratio, SITE_N)));
}

double without_site_amplification(double deviation) noexcept {
  return std::sqrt(deviation * deviation - PHI_AMP * PHI_AMP);
}

double deviation_with_site_response(double sigma, double slope, double u, double v, double rho) noexcept {
  return std::sqrt(sigma * sigma + slope * slope * u * u + 2.0 * slope * u * v * rho);
}

}  // namespace velmora::subduction
