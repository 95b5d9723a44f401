// Abrahamson, N. and Gulerce, Z. (2020). Regionalized ground-motion models for subduction
// earthquakes based on the NGA-SUB database. PEER Report 2020/25. Global model; the intraslab model
// here is the interface model with an intraslab offset and depth slope.

#include "velmora/gmpe/international/subduction_abrahamson_gulerce_2020.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace velmora {
namespace {

using AG20Row = AbrahamsonGulerce2020Coefficients;

// Rows as published (scripts/coefficient-rows): period_s, c1, vlin (m/s), b, a1, a2, a6, a12, a13,
// phi0^2, delta phi^2, rho phi, rho tau; then the intraslab offset and depth slope by period.
constexpr CoefficientTable AG20{std::array<AG20Row, 6>{{
    {0.0, 8.2, 865.1, -1.186, 4.596, -1.45, -0.0043, 0.9, 0.0, 0.325, 0.137, 1.0, 1.0, 0.6, 0.013},
    {0.1, 8.2, 1032.5, -1.624, 5.455, -1.45, -0.0048, 1.679, 0.0, 0.325, 0.137, 0.92, 0.97, 0.6, 0.013},
    {0.2, 8.2, 748.2, -2.188, 4.936, -1.335, -0.0045, 2.022, 0.0, 0.325, 0.137, 0.87, 0.94, 0.58, 0.014},
    {0.5, 8.2, 456.6, -2.669, 3.838, -1.115, -0.0037, 2.339, -0.011, 0.325, 0.137, 0.66, 0.8, 0.5, 0.012},
    {1.0, 8.1, 400.0, -1.955, 2.544, -0.95, -0.0029, 1.416, -0.028, 0.325, 0.137, 0.41, 0.69, 0.4, 0.01},
    {2.0, 8.0, 400.0, -0.299, 1.076, -0.82, -0.0024, -0.417, -0.05, 0.302, 0.096, 0.3, 0.56, 0.3, 0.008},
}}};

// Magnitude scaling below c1 (a4; a5 above it is 0), the magnitude at which the geometric
// spreading is a2, and the between-event deviation.
constexpr double A4 = 0.73;
constexpr double AG20_REFERENCE_MAGNITUDE = 7.0;
constexpr double TAU = 0.47;
// The within-event variance grows linearly from 150 km to 450 km of rupture distance.
constexpr double PHI_GROWTH_START_KM = 150.0;
constexpr double PHI_GROWTH_SPAN_KM = 300.0;

subduction::SiteCoefficients ag20_site(const AG20Row& row) { return {row.vlin_m_s, row.b, row.a12}; }

// f(C): the magnitude and distance scaling.
double ag20_base_term(const AG20Row& row, double magnitude, double rrup_km) {
  return subduction::magnitude_distance_term({.intercept = row.a1,
                                              .hinge_magnitude = row.c1,
                                              .slope_below_hinge = A4,
                                              .quadratic = row.a13,
                                              .geometric = row.a2,
                                              .reference_magnitude = AG20_REFERENCE_MAGNITUDE,
                                              .anelastic_per_km = row.a6},
                                             magnitude, rrup_km);
}

// phi(C, R): constant up to 150 km and from 450 km on.
double ag20_within_event_deviation(const AG20Row& row, double rrup_km) {
  const double growth = (rrup_km - PHI_GROWTH_START_KM) / PHI_GROWTH_SPAN_KM;
  return std::sqrt(std::clamp(row.phi0_squared + row.delta_phi_squared * growth, row.phi0_squared,
                              row.phi0_squared + row.delta_phi_squared));
}

// The motion at the row's period, the median shifted by `shift(row)` (0 for the interface model):
// the rock PGA at 1000 m/s with the PGA row's shift drives the site response.
template <typename Shift>
LognormalGroundMotion ag20_motion(const GmpeInput& inputs, const AG20Row& row, Shift shift) {
  const double magnitude = inputs.magnitude();
  const double rrup_km = inputs.distance_km();
  const double vs30_m_s = inputs.vs30_m_s();
  const AG20Row& pga = std::span<const AG20Row>(AG20).front();
  const double rock_pga_g = std::exp(ag20_base_term(pga, magnitude, rrup_km) +
                                     subduction::reference_rock_site_term(ag20_site(pga)) + shift(pga));
  const subduction::SiteCoefficients site = ag20_site(row);
  const double ratio = subduction::capped_vs30_ratio(site, vs30_m_s);
  const bool linear = std::min(vs30_m_s, subduction::VS30_CAP_M_S) >= row.vlin_m_s;
  const double mean_ln_g =
      ag20_base_term(row, magnitude, rrup_km) + subduction::site_term(site, vs30_m_s, linear, rock_pga_g) + shift(row);

  const double phi = ag20_within_event_deviation(row, rrup_km);
  if (linear) return {mean_ln_g, std::nullopt, TAU, phi};
  const double slope = subduction::site_response_slope(row.b, rock_pga_g, ratio);
  const double phi_b = subduction::without_site_amplification(phi);
  const double phi_pga_b = subduction::without_site_amplification(ag20_within_event_deviation(pga, rrup_km));
  return {mean_ln_g, std::nullopt, subduction::deviation_with_site_response(TAU, slope, TAU, TAU, row.rho_tau),
          subduction::deviation_with_site_response(phi, slope, phi_pga_b, phi_b, row.rho_phi)};
}

}  // namespace

std::span<const AG20Row> AbrahamsonGulerce2020SInter::coefficient_table() noexcept { return AG20; }

LognormalGroundMotion AbrahamsonGulerce2020SInter::evaluate(const GmpeInput& inputs, const AG20Row& row) const {
  return ag20_motion(inputs, row, [](const AG20Row&) { return 0.0; });
}

std::span<const AG20Row> AbrahamsonGulerce2020SSlab::coefficient_table() noexcept { return AG20; }

LognormalGroundMotion AbrahamsonGulerce2020SSlab::evaluate(const GmpeInput& inputs, const AG20Row& row) const {
  const double depth_km = *inputs.hypocentral_depth_km();
  return ag20_motion(inputs, row, [depth_km](const AG20Row& shifted) {
    return subduction::intraslab_offset_shift(shifted.intraslab_offset, shifted.intraslab_depth_slope, depth_km);
  });
}

}  // namespace velmora
