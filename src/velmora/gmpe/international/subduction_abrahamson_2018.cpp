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

// Rows exactly as published (scripts/coefficient-rows --csv AbrahamsonEtAl2018SInter.csv):
// period_s, c1, vlin (m/s), b, a1, a2, a4, a6, a12, a13, adj, phi, tau, rho phi, rho tau.
constexpr CoefficientTable A18{std::array<A18Row, 25>{{
    {0.0, 8.2, 865.1, -1.186, 2.34047, -1.044, 0.59, -0.00705, 0.818, -0.0135, 1.04398007004686, 0.61, 0.58, 1.0, 1.0},
    {0.01, 8.2, 865.1, -1.186, 2.34047, -1.044, 0.59, -0.00705, 0.818, -0.0135, 1.04398007004686, 0.61, 0.58, 1.0, 1.0},
    {0.02, 8.2, 865.1, -1.219, 2.36005, -1.044, 0.59, -0.00707, 0.857, -0.0135, 1.0460352342765, 0.61, 0.58, 1.0, 1.0},
    {0.03, 8.2, 907.8, -1.273, 2.38396, -1.08, 0.59, -0.0071, 0.921, -0.0135, 1.23377425709977, 0.61, 0.58, 0.991,
     0.991},
    {0.05, 8.2, 1053.5, -1.346, 2.44598, -1.11, 0.59, -0.00725, 1.007, -0.0138, 1.34342293514146, 0.61, 0.58, 0.973,
     0.973},
    {0.075, 8.2, 1085.7, -1.471, 2.75111, -1.11, 0.59, -0.00758, 1.225, -0.0142, 1.32123133203975, 0.61, 0.58, 0.952,
     0.952},
    {0.1, 8.2, 1032.5, -1.624, 3.01943, -1.11, 0.59, -0.00788, 1.457, -0.0145, 1.32307413547709, 0.61, 0.58, 0.929,
     0.929},
    {0.15, 8.2, 877.6, -1.931, 3.34867, -1.084, 0.59, -0.0082, 1.849, -0.0153, 1.20604738361364, 0.61, 0.56, 0.896,
     0.896},
    {0.2, 8.2, 748.2, -2.188, 3.28397, -1.027, 0.62, -0.00835, 2.082, -0.0162, 1.14232895808973, 0.61, 0.54, 0.874,
     0.874},
    {0.25, 8.2, 654.3, -2.381, 3.21131, -0.983, 0.64, -0.00835, 2.24, -0.0172, 1.04808298000789, 0.61, 0.52, 0.856,
     0.856},
    {0.3, 8.2, 587.1, -2.518, 3.14548, -0.947, 0.66, -0.00828, 2.341, -0.0183, 0.94565364697989, 0.61, 0.505, 0.841,
     0.841},
    {0.4, 8.2, 503.0, -2.657, 2.99656, -0.89, 0.68, -0.00797, 2.415, -0.0206, 0.79394049645376, 0.61, 0.48, 0.818,
     0.818},
    {0.5, 8.2, 456.6, -2.669, 2.83921, -0.845, 0.68, -0.0077, 2.359, -0.0231, 0.66202915411124, 0.61, 0.46, 0.783,
     0.783},
    {0.6, 8.2, 430.3, -2.599, 2.65827, -0.809, 0.68, -0.0074, 2.227, -0.0256, 0.53601960759514, 0.61, 0.45, 0.7315,
     0.7315},
    {0.75, 8.15, 410.5, -2.401, 2.34577, -0.76, 0.68, -0.00698, 1.949, -0.0296, 0.35555118688641, 0.61, 0.45, 0.68,
     0.68},
    {1.0, 8.1, 400.0, -1.955, 1.85131, -0.698, 0.68, -0.00645, 1.402, -0.0363, 0.242825, 0.61, 0.45, 0.607, 0.607},
    {1.5, 8.05, 400.0, -1.025, 1.21559, -0.612, 0.68, -0.0057, 0.329, -0.0493, -0.0768025, 0.61, 0.45, 0.5004, 0.504},
    {2.0, 8.0, 400.0, -0.299, 0.64875, -0.55, 0.68, -0.0051, -0.487, -0.061, -0.20847, 0.61, 0.45, 0.4301, 0.431},
    {2.5, 7.95, 400.0, 0.0, 0.08221, -0.501, 0.68, -0.00465, -0.77, -0.0711, -0.2095575, 0.61, 0.45, 0.3795, 0.3795},
    {3.0, 7.9, 400.0, 0.0, -0.36926, -0.46, 0.68, -0.0043, -0.7, -0.0798, -0.2166025, 0.61, 0.45, 0.328, 0.328},
    {4.0, 7.85, 400.0, 0.0, -1.03439, -0.455, 0.68, -0.0039, -0.607, -0.0935, -0.06406, 0.61, 0.45, 0.2505, 0.255},
    {5.0, 7.8, 400.0, 0.0, -1.51967, -0.45, 0.73, -0.0037, -0.54, -0.098, 0.0645975, 0.61, 0.45, 0.2, 0.2},
    {6.0, 7.8, 400.0, 0.0, -1.81025, -0.45, 0.78, -0.00357, -0.479, -0.098, 0.09014, 0.61, 0.45, 0.2, 0.2},
    {7.5, 7.8, 400.0, 0.0, -2.17269, -0.45, 0.84, -0.0034, -0.393, -0.098, 0.1379325, 0.61, 0.45, 0.2, 0.2},
    {10.0, 7.8, 400.0, 0.0, -2.71182, -0.45, 0.93, -0.00327, -0.35, -0.098, 0.31434, 0.61, 0.45, 0.2, 0.2},
}}};

// The intraslab offset form's additions, documented at PGA and 0.1, 0.2, 0.5, 1 and 2 s: period_s,
// offset, depth slope (per km).
constexpr CoefficientTable A18_INTRASLAB{std::array<subduction::IntraslabOffsetRow, 6>{{
    {0.0, 0.5, 0.012},
    {0.1, 0.5, 0.012},
    {0.2, 0.48, 0.012},
    {0.5, 0.4, 0.01},
    {1.0, 0.32, 0.008},
    {2.0, 0.22, 0.006},
}}};
static_assert(keys_within(std::span<const subduction::IntraslabOffsetRow>(A18_INTRASLAB), std::span<const A18Row>(A18)),
              "every intraslab period has an interface row");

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

std::span<const subduction::IntraslabOffsetRow> AbrahamsonEtAl2018SSlab::coefficient_table() noexcept {
  return A18_INTRASLAB;
}

LognormalGroundMotion AbrahamsonEtAl2018SSlab::evaluate(const GmpeInput& inputs,
                                                        const subduction::IntraslabOffsetRow& offsets) const {
  const double depth_km = *inputs.hypocentral_depth_km();
  const subduction::IntraslabOffsetRow& pga_offsets =
      std::span<const subduction::IntraslabOffsetRow>(A18_INTRASLAB).front();
  const A18Row& row = CoefficientRows<A18Row>(A18).keyed_row(offsets.period_s);
  // The shift of the PGA row drives the site response; the period's own shifts the median.
  return a18_motion(inputs, row, [&](const A18Row& shifted) {
    return subduction::intraslab_offset_shift(shifted.period_s == 0.0 ? pga_offsets : offsets, depth_km);
  });
}

}  // namespace velmora
