// Abrahamson, N., Gregor, N. and Addo, K. (2016). BC Hydro ground motion prediction equations for
// subduction earthquakes. Earthquake Spectra 32(1), 23-44. doi:10.1193/051712EQS188MR
// (the 2015 model, central branch).

#include "velmora/gmpe/international/subduction_bc_hydro_2015.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace velmora {
namespace {

using InterfaceRow = AbrahamsonEtAl2015SInterCoefficients;
using IntraslabRow = AbrahamsonEtAl2015SSlabCoefficients;

// Rows as published (scripts/coefficient-rows): period_s, vlin (m/s), b, theta1, theta2, theta6,
// theta12, theta13, theta15, theta16, phi, tau; then delta C1 by period.
constexpr CoefficientTable BCH15_INTERFACE{std::array<InterfaceRow, 6>{{
    {0.0, 865.1, -1.186, 4.2203, -1.35, -0.0012, 0.98, -0.0135, 0.9969, -1.0, 0.6, 0.43, 0.2},
    {0.1, 1032.5, -1.624, 5.2892, -1.45, -0.0012, 1.613, -0.0145, 1.3042, -1.36, 0.6, 0.43, 0.2},
    {0.2, 748.2, -2.188, 5.2684, -1.4, -0.0018, 2.076, -0.0162, 1.223, -1.25, 0.6, 0.43, 0.2},
    {0.5, 456.6, -2.669, 4.0181, -1.08, -0.0044, 2.399, -0.0231, 0.662, -0.62, 0.6, 0.43, 0.1},
    {1.0, 400.0, -1.955, 2.7981, -0.85, -0.0062, 1.47, -0.0363, 0.33, -0.14, 0.6, 0.43, 0.0},
    {2.0, 400.0, -0.299, 1.4128, -0.71, -0.0064, -0.401, -0.061, 0.3, 0.0, 0.6, 0.43, -0.1},
}}};

// Rows as published (scripts/coefficient-rows): period_s, vlin (m/s), b, theta1, theta2, theta6,
// theta7, theta8, theta10, theta11, theta12, theta13, theta14, phi, tau.
constexpr CoefficientTable BCH15_INTRASLAB{std::array<IntraslabRow, 6>{{
    {0.0, 865.1, -1.186, 4.2203, -1.35, -0.0012, 1.0988, -1.42, 3.12, 0.013, 0.98, -0.0135, -0.4, 0.6, 0.43},
    {0.1, 1032.5, -1.624, 5.2892, -1.45, -0.0012, 1.3997, -1.8, 3.33, 0.013, 1.613, -0.0145, -0.4, 0.6, 0.43},
    {0.2, 748.2, -2.188, 5.2684, -1.4, -0.0018, 1.1648, -1.49, 3.03, 0.0129, 2.076, -0.0162, -0.35, 0.6, 0.43},
    {0.5, 456.6, -2.669, 4.0181, -1.08, -0.0044, 0.5799, -0.82, 1.92, 0.0125, 2.399, -0.0231, -0.19, 0.6, 0.43},
    {1.0, 400.0, -1.955, 2.7981, -0.85, -0.0062, 0.1746, -0.34, 1.1, 0.0114, 1.47, -0.0363, -0.07, 0.6, 0.43},
    {2.0, 400.0, -0.299, 1.4128, -0.71, -0.0064, -0.2821, 0.12, 0.7, 0.0085, -0.401, -0.061, 0.0, 0.6, 0.43},
}}};

// C1, the magnitude hinge before delta C1, which is also the magnitude at which the geometric
// spreading is theta2; theta4, the magnitude slope below the hinge (theta5 above it is 0); delta
// C1 of the intraslab model at every period.
constexpr double C1 = 7.8;
constexpr double THETA4 = 0.9;
constexpr double INTRASLAB_DELTA_C1 = -0.3;
// The intraslab depth term's reference depth (km).
constexpr double INTRASLAB_REFERENCE_DEPTH_KM = 60.0;
// Back-arc distances are read from these on (km), relative to 40 km.
constexpr double INTERFACE_BACKARC_MIN_KM = 100.0;
constexpr double INTRASLAB_BACKARC_MIN_KM = 85.0;
constexpr double BACKARC_REFERENCE_KM = 40.0;

// Terms 1 and 2 without the intraslab event-type constant: magnitude and distance scaling.
double magnitude_distance(double theta1, double delta_c1, double theta13, double geometric, double theta6,
                          double magnitude, double distance_km) {
  return subduction::magnitude_distance_term({.intercept = theta1 + THETA4 * delta_c1,
                                              .hinge_magnitude = C1 + delta_c1,
                                              .slope_below_hinge = THETA4,
                                              .quadratic = theta13,
                                              .geometric = geometric,
                                              .reference_magnitude = C1,
                                              .anelastic_per_km = theta6},
                                             magnitude, distance_km);
}

double backarc_term(double constant, double slope, double distance_km, double min_distance_km) {
  return constant + slope * std::log(std::max(distance_km, min_distance_km) / BACKARC_REFERENCE_KM);
}

// Terms 1-4 of an interface row.
double interface_terms(const InterfaceRow& row, const GmpeInput& inputs) {
  const double r_km = inputs.distance_km();
  const double scaling =
      magnitude_distance(row.theta1, row.delta_c1, row.theta13, row.theta2, row.theta6, inputs.magnitude(), r_km);
  return inputs.backarc() ? scaling + backarc_term(row.theta15, row.theta16, r_km, INTERFACE_BACKARC_MIN_KM) : scaling;
}

// Terms 1-4 of an intraslab row.
double intraslab_terms(const IntraslabRow& row, const GmpeInput& inputs) {
  const double r_km = inputs.distance_km();
  const double depth_km = std::min(*inputs.hypocentral_depth_km(), subduction::INTRASLAB_DEPTH_CAP_KM);
  const double scaling = magnitude_distance(row.theta1, INTRASLAB_DELTA_C1, row.theta13, row.theta2 + row.theta14,
                                            row.theta6, inputs.magnitude(), r_km) +
                         row.theta10 + row.theta11 * (depth_km - INTRASLAB_REFERENCE_DEPTH_KM);
  return inputs.backarc() ? scaling + backarc_term(row.theta7, row.theta8, r_km, INTRASLAB_BACKARC_MIN_KM) : scaling;
}

template <typename Row>
subduction::SiteCoefficients bch15_site(const Row& row) {
  return {row.vlin_m_s, row.b, row.theta12};
}

// Terms 1-5 of the row, the site response driven by the rock PGA (terms 1-4 of the PGA row on
// 1000 m/s rock); the linear site branch from vlin on, read from the uncapped Vs30.
template <typename Row, typename Terms>
LognormalGroundMotion bch15_motion(const GmpeInput& inputs, std::span<const Row> table, const Row& row, Terms terms) {
  const Row& pga = table.front();
  const double rock_pga_g = std::exp(terms(pga, inputs) + subduction::reference_rock_site_term(bch15_site(pga)));
  const double vs30_m_s = inputs.vs30_m_s();
  const double mean_ln_g =
      terms(row, inputs) + subduction::site_term(bch15_site(row), vs30_m_s, vs30_m_s >= row.vlin_m_s, rock_pga_g);
  return {mean_ln_g, std::nullopt, row.tau, row.phi};
}

}  // namespace

std::span<const InterfaceRow> AbrahamsonEtAl2015SInter::coefficient_table() noexcept { return BCH15_INTERFACE; }

LognormalGroundMotion AbrahamsonEtAl2015SInter::evaluate(const GmpeInput& inputs, const InterfaceRow& row) const {
  return bch15_motion(inputs, coefficient_table(), row, interface_terms);
}

std::span<const IntraslabRow> AbrahamsonEtAl2015SSlab::coefficient_table() noexcept { return BCH15_INTRASLAB; }

LognormalGroundMotion AbrahamsonEtAl2015SSlab::evaluate(const GmpeInput& inputs, const IntraslabRow& row) const {
  return bch15_motion(inputs, coefficient_table(), row, intraslab_terms);
}

}  // namespace velmora
