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

// Rows exactly as published (scripts/coefficient-rows --csv AbrahamsonEtAl2015SInter.csv, delta C1
// from its COEFFS_MAG_SCALE table, linear in ln T between the periods it gives): period_s, vlin
// (m/s), b, theta1, theta2, theta6, theta12, theta13, theta15, theta16, phi, tau, delta C1.
constexpr CoefficientTable BCH15_INTERFACE{std::array<InterfaceRow, 23>{{
    {0.0, 865.1, -1.186, 4.2203, -1.35, -0.0012, 0.98, -0.0135, 0.9969, -1.0, 0.6, 0.43, 0.2},
    {0.02, 865.1, -1.186, 4.2203, -1.35, -0.0012, 0.98, -0.0135, 0.9969, -1.0, 0.6, 0.43, 0.2},
    {0.05, 1053.5, -1.346, 4.5371, -1.4, -0.0012, 1.288, -0.0138, 1.103, -1.18, 0.6, 0.43, 0.2},
    {0.075, 1085.7, -1.471, 5.0733, -1.45, -0.0012, 1.483, -0.0142, 1.2732, -1.36, 0.6, 0.43, 0.2},
    {0.1, 1032.5, -1.624, 5.2892, -1.45, -0.0012, 1.613, -0.0145, 1.3042, -1.36, 0.6, 0.43, 0.2},
    {0.15, 877.6, -1.931, 5.4563, -1.45, -0.0014, 1.882, -0.0153, 1.26, -1.3, 0.6, 0.43, 0.2},
    {0.2, 748.2, -2.188, 5.2684, -1.4, -0.0018, 2.076, -0.0162, 1.223, -1.25, 0.6, 0.43, 0.2},
    {0.25, 654.3, -2.381, 5.0594, -1.35, -0.0023, 2.248, -0.0172, 1.16, -1.17, 0.6, 0.43, 0.2},
    {0.3, 587.1, -2.518, 4.7945, -1.28, -0.0027, 2.348, -0.0183, 1.05, -1.06, 0.6, 0.43, 0.2},
    {0.4, 503.0, -2.657, 4.4644, -1.18, -0.0035, 2.427, -0.0206, 0.8, -0.78, 0.6, 0.43, 0.14368292053736753},
    {0.5, 456.6, -2.669, 4.0181, -1.08, -0.0044, 2.399, -0.0231, 0.662, -0.62, 0.6, 0.43, 0.1},
    {0.6, 430.3, -2.599, 3.6055, -0.99, -0.005, 2.273, -0.0256, 0.58, -0.5, 0.6, 0.43, 0.07369655941662064},
    {0.75, 410.5, -2.401, 3.2174, -0.91, -0.0058, 1.993, -0.0296, 0.48, -0.34, 0.6, 0.43, 0.04150374992788439},
    {1.0, 400.0, -1.955, 2.7981, -0.85, -0.0062, 1.47, -0.0363, 0.33, -0.14, 0.6, 0.43, 0.0},
    {1.5, 400.0, -1.025, 2.0123, -0.77, -0.0064, 0.408, -0.0493, 0.31, 0.0, 0.6, 0.43, -0.05849625007211562},
    {2.0, 400.0, -0.299, 1.4128, -0.71, -0.0064, -0.401, -0.061, 0.3, 0.0, 0.6, 0.43, -0.1},
    {2.5, 400.0, 0.0, 0.9976, -0.67, -0.0064, -0.723, -0.0711, 0.3, 0.0, 0.6, 0.43, -0.15503397132132085},
    {3.0, 400.0, 0.0, 0.6443, -0.64, -0.0064, -0.673, -0.0798, 0.3, 0.0, 0.6, 0.43, -0.2},
    {4.0, 400.0, 0.0, 0.0657, -0.58, -0.0064, -0.627, -0.0935, 0.3, 0.0, 0.6, 0.43, -0.2},
    {5.0, 400.0, 0.0, -0.4624, -0.54, -0.0064, -0.596, -0.098, 0.3, 0.0, 0.6, 0.43, -0.2},
    {6.0, 400.0, 0.0, -0.9809, -0.5, -0.0064, -0.566, -0.098, 0.3, 0.0, 0.6, 0.43, -0.2},
    {7.5, 400.0, 0.0, -1.6017, -0.46, -0.0064, -0.528, -0.098, 0.3, 0.0, 0.6, 0.43, -0.2},
    {10.0, 400.0, 0.0, -2.2937, -0.4, -0.0064, -0.504, -0.098, 0.3, 0.0, 0.6, 0.43, -0.2},
}}};

// Rows exactly as published (scripts/coefficient-rows --csv AbrahamsonEtAl2015SSlab.csv): period_s,
// vlin (m/s), b, theta1, theta2, theta6, theta7, theta8, theta10, theta11, theta12, theta13,
// theta14, phi, tau.
constexpr CoefficientTable BCH15_INTRASLAB{std::array<IntraslabRow, 23>{{
    {0.0, 865.1, -1.186, 4.2203, -1.35, -0.0012, 1.0988, -1.42, 3.12, 0.013, 0.98, -0.0135, -0.4, 0.6, 0.43},
    {0.02, 865.1, -1.186, 4.2203, -1.35, -0.0012, 1.0988, -1.42, 3.12, 0.013, 0.98, -0.0135, -0.4, 0.6, 0.43},
    {0.05, 1053.5, -1.346, 4.5371, -1.4, -0.0012, 1.2536, -1.65, 3.37, 0.013, 1.288, -0.0138, -0.4, 0.6, 0.43},
    {0.075, 1085.7, -1.471, 5.0733, -1.45, -0.0012, 1.4175, -1.8, 3.37, 0.013, 1.483, -0.0142, -0.4, 0.6, 0.43},
    {0.1, 1032.5, -1.624, 5.2892, -1.45, -0.0012, 1.3997, -1.8, 3.33, 0.013, 1.613, -0.0145, -0.4, 0.6, 0.43},
    {0.15, 877.6, -1.931, 5.4563, -1.45, -0.0014, 1.3582, -1.69, 3.25, 0.013, 1.882, -0.0153, -0.4, 0.6, 0.43},
    {0.2, 748.2, -2.188, 5.2684, -1.4, -0.0018, 1.1648, -1.49, 3.03, 0.0129, 2.076, -0.0162, -0.35, 0.6, 0.43},
    {0.25, 654.3, -2.381, 5.0594, -1.35, -0.0023, 0.994, -1.3, 2.8, 0.0129, 2.248, -0.0172, -0.31, 0.6, 0.43},
    {0.3, 587.1, -2.518, 4.7945, -1.28, -0.0027, 0.8821, -1.18, 2.59, 0.0128, 2.348, -0.0183, -0.28, 0.6, 0.43},
    {0.4, 503.0, -2.657, 4.4644, -1.18, -0.0035, 0.7046, -0.98, 2.2, 0.0127, 2.427, -0.0206, -0.23, 0.6, 0.43},
    {0.5, 456.6, -2.669, 4.0181, -1.08, -0.0044, 0.5799, -0.82, 1.92, 0.0125, 2.399, -0.0231, -0.19, 0.6, 0.43},
    {0.6, 430.3, -2.599, 3.6055, -0.99, -0.005, 0.5021, -0.7, 1.7, 0.0124, 2.273, -0.0256, -0.16, 0.6, 0.43},
    {0.75, 410.5, -2.401, 3.2174, -0.91, -0.0058, 0.3687, -0.54, 1.42, 0.012, 1.993, -0.0296, -0.12, 0.6, 0.43},
    {1.0, 400.0, -1.955, 2.7981, -0.85, -0.0062, 0.1746, -0.34, 1.1, 0.0114, 1.47, -0.0363, -0.07, 0.6, 0.43},
    {1.5, 400.0, -1.025, 2.0123, -0.77, -0.0064, -0.082, -0.05, 0.7, 0.01, 0.408, -0.0493, 0.0, 0.6, 0.43},
    {2.0, 400.0, -0.299, 1.4128, -0.71, -0.0064, -0.2821, 0.12, 0.7, 0.0085, -0.401, -0.061, 0.0, 0.6, 0.43},
    {2.5, 400.0, 0.0, 0.9976, -0.67, -0.0064, -0.4108, 0.25, 0.7, 0.0069, -0.723, -0.0711, 0.0, 0.6, 0.43},
    {3.0, 400.0, 0.0, 0.6443, -0.64, -0.0064, -0.4466, 0.3, 0.7, 0.0054, -0.673, -0.0798, 0.0, 0.6, 0.43},
    {4.0, 400.0, 0.0, 0.0657, -0.58, -0.0064, -0.4344, 0.3, 0.7, 0.0027, -0.627, -0.0935, 0.0, 0.6, 0.43},
    {5.0, 400.0, 0.0, -0.4624, -0.54, -0.0064, -0.4368, 0.3, 0.7, 0.0005, -0.596, -0.098, 0.0, 0.6, 0.43},
    {6.0, 400.0, 0.0, -0.9809, -0.5, -0.0064, -0.4586, 0.3, 0.7, -0.0013, -0.566, -0.098, 0.0, 0.6, 0.43},
    {7.5, 400.0, 0.0, -1.6017, -0.46, -0.0064, -0.4433, 0.3, 0.7, -0.0033, -0.528, -0.098, 0.0, 0.6, 0.43},
    {10.0, 400.0, 0.0, -2.2937, -0.4, -0.0064, -0.4828, 0.3, 0.7, -0.006, -0.504, -0.098, 0.0, 0.6, 0.43},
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
