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

// Rows exactly as published (scripts/coefficient-rows --csv AbrahamsonGulerce2020SInter.csv):
// period_s, c1, vlin (m/s), b, a1, a2, a6, a12, a13, phi0^2, delta phi^2, rho phi, rho tau.
constexpr CoefficientTable AG20{std::array<AG20Row, 25>{{
    {0.0, 8.2, 865.1, -1.186, 4.596, -1.45, -0.0043, 0.9, 0.0, 0.325, 0.137, 1.0, 1.0},
    {0.01, 8.2, 865.1, -1.186, 4.596, -1.45, -0.0043, 0.9, 0.0, 0.325, 0.137, 1.0, 1.0},
    {0.02, 8.2, 865.1, -1.219, 4.678, -1.45, -0.0043, 1.008, 0.0, 0.325, 0.137, 0.99, 0.99},
    {0.03, 8.2, 907.8, -1.273, 4.773, -1.45, -0.0044, 1.127, 0.0, 0.325, 0.137, 0.99, 0.99},
    {0.05, 8.2, 1053.5, -1.346, 5.029, -1.45, -0.0046, 1.333, 0.0, 0.325, 0.137, 0.97, 0.985},
    {0.075, 8.2, 1085.7, -1.471, 5.334, -1.45, -0.0047, 1.565, 0.0, 0.325, 0.137, 0.95, 0.98},
    {0.1, 8.2, 1032.5, -1.624, 5.455, -1.45, -0.0048, 1.679, 0.0, 0.325, 0.137, 0.92, 0.97},
    {0.15, 8.2, 877.6, -1.931, 5.376, -1.425, -0.0047, 1.853, 0.0, 0.325, 0.137, 0.9, 0.96},
    {0.2, 8.2, 748.2, -2.188, 4.936, -1.335, -0.0045, 2.022, 0.0, 0.325, 0.137, 0.87, 0.94},
    {0.25, 8.2, 654.3, -2.381, 4.636, -1.275, -0.0043, 2.181, 0.0, 0.325, 0.137, 0.84, 0.93},
    {0.3, 8.2, 587.1, -2.518, 4.423, -1.231, -0.0042, 2.281, -0.002, 0.325, 0.137, 0.82, 0.91},
    {0.4, 8.2, 503.0, -2.657, 4.124, -1.165, -0.004, 2.379, -0.007, 0.325, 0.137, 0.74, 0.86},
    {0.5, 8.2, 456.6, -2.669, 3.838, -1.115, -0.0037, 2.339, -0.011, 0.325, 0.137, 0.66, 0.8},
    {0.6, 8.2, 430.3, -2.599, 3.562, -1.071, -0.0035, 2.217, -0.015, 0.325, 0.137, 0.59, 0.78},
    {0.75, 8.15, 410.5, -2.401, 3.152, -1.02, -0.0032, 1.946, -0.021, 0.325, 0.137, 0.5, 0.73},
    {1.0, 8.1, 400.0, -1.955, 2.544, -0.95, -0.0029, 1.416, -0.028, 0.325, 0.137, 0.41, 0.69},
    {1.5, 8.05, 400.0, -1.025, 1.636, -0.86, -0.0026, 0.394, -0.041, 0.312, 0.113, 0.33, 0.62},
    {2.0, 8.0, 400.0, -0.299, 1.076, -0.82, -0.0024, -0.417, -0.05, 0.302, 0.096, 0.3, 0.56},
    {2.5, 7.95, 400.0, 0.0, 0.658, -0.798, -0.0022, -0.725, -0.057, 0.295, 0.082, 0.27, 0.52},
    {3.0, 7.9, 400.0, 0.0, 0.424, -0.793, -0.0021, -0.695, -0.065, 0.289, 0.072, 0.25, 0.495},
    {4.0, 7.85, 400.0, 0.0, 0.093, -0.793, -0.002, -0.638, -0.077, 0.28, 0.055, 0.22, 0.43},
    {5.0, 7.8, 400.0, 0.0, -0.145, -0.793, -0.002, -0.597, -0.088, 0.273, 0.041, 0.19, 0.4},
    {6.0, 7.8, 400.0, 0.0, -0.32, -0.793, -0.002, -0.561, -0.098, 0.267, 0.03, 0.17, 0.37},
    {7.5, 7.8, 400.0, 0.0, -0.556, -0.793, -0.002, -0.53, -0.11, 0.259, 0.017, 0.14, 0.32},
    {10.0, 7.8, 400.0, 0.0, -0.86, -0.793, -0.002, -0.486, -0.127, 0.25, 0.0, 0.1, 0.28},
}}};

// The intraslab offset form's additions, documented at PGA and 0.1, 0.2, 0.5, 1 and 2 s: period_s,
// offset delta M, depth slope a11 (per km).
constexpr CoefficientTable AG20_INTRASLAB{std::array<subduction::IntraslabOffsetRow, 6>{{
    {0.0, 0.6, 0.013},
    {0.1, 0.6, 0.013},
    {0.2, 0.58, 0.014},
    {0.5, 0.5, 0.012},
    {1.0, 0.4, 0.01},
    {2.0, 0.3, 0.008},
}}};
static_assert(keys_within(std::span<const subduction::IntraslabOffsetRow>(AG20_INTRASLAB),
                          std::span<const AG20Row>(AG20)),
              "every intraslab period has an interface row");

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

std::span<const subduction::IntraslabOffsetRow> AbrahamsonGulerce2020SSlab::coefficient_table() noexcept {
  return AG20_INTRASLAB;
}

LognormalGroundMotion AbrahamsonGulerce2020SSlab::evaluate(const GmpeInput& inputs,
                                                           const subduction::IntraslabOffsetRow& offsets) const {
  const double depth_km = *inputs.hypocentral_depth_km();
  const subduction::IntraslabOffsetRow& pga_offsets =
      std::span<const subduction::IntraslabOffsetRow>(AG20_INTRASLAB).front();
  const AG20Row& row = CoefficientRows<AG20Row>(AG20).keyed_row(offsets.period_s);
  // The shift of the PGA row drives the site response; the period's own shifts the median.
  return ag20_motion(inputs, row, [&](const AG20Row& shifted) {
    return subduction::intraslab_offset_shift(shifted.period_s == 0.0 ? pga_offsets : offsets, depth_km);
  });
}

}  // namespace velmora
