// Abrahamson, N., Kuehn, N., Gulerce, Z., Gregor, N., Bozorgnia, Y., Parker, G., Stewart, J., Chiou,
// B., Idriss, I. M., Campbell, K. and Youngs, R. (2018). Update of the BC Hydro subduction
// ground-motion model using the NGA-Subduction dataset. PEER Report 2018/02. The intraslab model
// here is the interface model with an intraslab offset and depth slope.

#include "velmora/gmpe/international/subduction_abrahamson_2018.hpp"

#include <array>
#include <cmath>

namespace velmora {
namespace {

using A18Row = AbrahamsonEtAl2018Coefficients;

// Rows as published (scripts/coefficient-rows): period_s, c1, vlin (m/s), b, a1, a2, a4, a6, a12,
// a13, adj, phi, tau, rho phi, rho tau; then the intraslab offset and depth slope by period.
constexpr CoefficientTable A18{std::array<A18Row, 6>{{
    {0.0, 8.2, 865.1, -1.186, 2.34047, -1.044, 0.59, -0.00705, 0.818, -0.0135, 1.04398007004686, 0.61, 0.58, 1.0, 1.0,
     0.5, 0.012},
    {0.1, 8.2, 1032.5, -1.624, 3.01943, -1.11, 0.59, -0.00788, 1.457, -0.0145, 1.32307413547709, 0.61, 0.58, 0.929,
     0.929, 0.5, 0.012},
    {0.2, 8.2, 748.2, -2.188, 3.28397, -1.027, 0.62, -0.00835, 2.082, -0.0162, 1.14232895808973, 0.61, 0.54, 0.874,
     0.874, 0.48, 0.012},
    {0.5, 8.2, 456.6, -2.669, 2.83921, -0.845, 0.68, -0.0077, 2.359, -0.0231, 0.66202915411124, 0.61, 0.46, 0.783,
     0.783, 0.4, 0.01},
    {1.0, 8.1, 400.0, -1.955, 1.85131, -0.698, 0.68, -0.00645, 1.402, -0.0363, 0.242825, 0.61, 0.45, 0.607, 0.607, 0.32,
     0.008},
    {2.0, 8.0, 400.0, -0.299, 0.64875, -0.55, 0.68, -0.0051, -0.487, -0.061, -0.20847, 0.61, 0.45, 0.4301, 0.431, 0.22,
     0.006},
}}};

// The magnitude at which the geometric spreading is a2.
constexpr double A18_REFERENCE_MAGNITUDE = 7.8;

subduction::SiteCoefficients a18_site(const A18Row& row) { return {row.vlin_m_s, row.b, row.a12}; }

// f(C) + adj(C): the magnitude and distance scaling with the adjustment.
double adjusted_base_term(const A18Row& row, double magnitude, double distance_km) {
  return subduction::magnitude_distance_term({.intercept = row.a1,
                                              .hinge_magnitude = row.c1,
                                              .slope_below_hinge = row.a4,
                                              .quadratic = row.a13,
                                              .geometric = row.a2,
                                              .reference_magnitude = A18_REFERENCE_MAGNITUDE,
                                              .anelastic_per_km = row.a6},
                                             magnitude, distance_km) +
         row.adj;
}

// The motion at the row's period, the median shifted by `shift(row)` (0 for the interface model):
// the rock PGA at 1000 m/s with the PGA row's shift drives the site response. The linear site
// branch and the deviations read the uncapped Vs30.
template <typename Shift>
LognormalGroundMotion a18_motion(const GmpeInput& inputs, const A18Row& row, Shift shift) {
  const double magnitude = inputs.magnitude();
  const double r_km = inputs.distance_km();
  const double vs30_m_s = inputs.vs30_m_s();
  const A18Row& pga = std::span<const A18Row>(A18).front();
  const double rock_pga_g = std::exp(adjusted_base_term(pga, magnitude, r_km) +
                                     subduction::reference_rock_site_term(a18_site(pga)) + shift(pga));
  const bool linear = vs30_m_s >= row.vlin_m_s;
  const double mean_ln_g = adjusted_base_term(row, magnitude, r_km) +
                           subduction::site_term(a18_site(row), vs30_m_s, linear, rock_pga_g) + shift(row);

  const double slope = linear ? 0.0 : subduction::site_response_slope(row.b, rock_pga_g, vs30_m_s / row.vlin_m_s);
  const double phi_b = subduction::without_site_amplification(row.phi);
  const double phi_pga_b = subduction::without_site_amplification(pga.phi);
  return {mean_ln_g, std::nullopt,
          subduction::deviation_with_site_response(row.tau, slope, row.tau, pga.tau, row.rho_tau),
          subduction::deviation_with_site_response(row.phi, slope, phi_b, phi_pga_b, row.rho_phi)};
}

}  // namespace

std::span<const A18Row> AbrahamsonEtAl2018SInter::coefficient_table() noexcept { return A18; }

LognormalGroundMotion AbrahamsonEtAl2018SInter::evaluate(const GmpeInput& inputs, const A18Row& row) const {
  return a18_motion(inputs, row, [](const A18Row&) { return 0.0; });
}

std::span<const A18Row> AbrahamsonEtAl2018SSlab::coefficient_table() noexcept { return A18; }

LognormalGroundMotion AbrahamsonEtAl2018SSlab::evaluate(const GmpeInput& inputs, const A18Row& row) const {
  const double depth_km = *inputs.hypocentral_depth_km();
  return a18_motion(inputs, row, [depth_km](const A18Row& shifted) {
    return subduction::intraslab_offset_shift(shifted.intraslab_offset, shifted.intraslab_depth_slope, depth_km);
  });
}

}  // namespace velmora
