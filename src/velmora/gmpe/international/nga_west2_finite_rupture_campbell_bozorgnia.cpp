// Campbell, K. W. and Bozorgnia, Y. (2014). NGA-West2 ground motion model for the average
// horizontal components of PGA, PGV, and 5% damped linear acceleration response spectra.
// Earthquake Spectra 30(3), 1087-1115. doi:10.1193/062913EQS175M

#include "velmora/gmpe/international/nga_west2_finite_rupture_campbell_bozorgnia.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "velmora/core/geometry/angles.hpp"

namespace velmora {
namespace {

// Rows exactly as published (scripts/coefficient-rows): period_s, c0 ... c11, c14, c16 ... c20,
// delta c20, a2, h1, h2, h3, h5, h6, k1 (m/s), k2, k3, phi1, phi2, tau1, tau2, phi lnAF, rho.
constexpr CoefficientTable CB14{std::array<CampbellBozorgnia2014Coefficients, 6>{{
    {0.0,    -4.416,  0.984, 0.537,  -1.499, -0.496,  -2.773,  0.248, 6.768, 0,     -0.212, 0.72,
     1.09,   -0.0064, 0.393, 0.0977, 0.0333, 0.00757, -0.0055, 0,     0.167, 0.241, 1.474,  -0.715,
     -0.337, -0.27,   865,   -1.186, 1.839,  0.734,   0.492,   0.409, 0.322, 0.3,   1},
    {0.1,    -3.666,  0.993, 0.698,  -1.572, -0.536,  -2.633,  0.21,  7.294, 0,     -0.229, 0.831,
     1.615,  -0.0294, 0.384, 0.0998, 0.0325, 0.00744, -0.0073, 0,     0.174, 0.259, 1.449,  -0.708,
     -0.391, -0.201,  1032,  -1.624, 1.847,  0.769,   0.543,   0.445, 0.426, 0.3,   0.87},
    {0.2,    -5.411, 1.366, 0.447,  -1.75,  -0.451,  -2.421, 0.182, 8.385, 0,     -0.163, 0.764,
     2.069,  0.0968, 0.404, 0.0571, 0.0437, 0.00688, -0.006, 0,     0.204, 0.237, 1.484,  -0.721,
     -0.393, -0.198, 748,   -2.188, 1.856,  0.761,   0.552,  0.339, 0.338, 0.3,   0.87},
    {0.5,    -8.379, 1.872, -0.121, -1.577, -0.44,   -2.296,  0.186, 6.902, 0,     -0.153, 0.718,
     2.355,  0.1474, 0.638, 0.0092, 0.0405, 0.00388, -0.0027, 0,     0.184, 0.217, 1.554,  -0.77,
     -0.407, -0.281, 457,   -2.669, 1.883,  0.663,   0.611,   0.379, 0.263, 0.3,   0.684},
    {1.0,    -11.011, 2.18,  -0.069,  -1.707, -0.527,  -2.158,  0.169, 5.65,  0,     -0.105, 0.556,
     1.447,  0.2593,  0.771, -0.0131, 0.0426, 0.00409, -0.0006, 0,     0.596, 0.117, 1.616,  -0.733,
     -0.128, -0.756,  400,   -1.955,  1.929,  0.579,   0.628,   0.47,  0.353, 0.3,   0.467},
    {2.0,    -12.969, 2.271, 0.149,   -1.512, -0.768,  -2.104, 0.158, 6.632, 0,     -0.028, 0.401,
     -0.514, 0.3112,  0.763, -0.0258, 0.0252, 0.00448, 0,      0,     0.596, 0.117, 1.616,  -0.733,
     -0.128, -0.756,  400,   -0.299,  2.019,  0.529,   0.588,  0.499, 0.4,   0.3,   0.298},
}}};

// The site term's constants c and n; the rock Vs30 (m/s) of the PGA that drives it; the longest
// period (s, excluded) whose mean is held at least at the PGA mean.
constexpr double SITE_C = 1.88;
constexpr double SITE_N = 1.18;
constexpr double ROCK_VS30_M_S = 1100.0;
constexpr double PGA_FLOOR_PERIOD_LIMIT_S = 0.25;

// Z2.5 (km) expected at a site of this Vs30 (m/s).
double expected_z2pt5_km(double vs30_m_s) { return std::exp(7.089 - 1.144 * std::log(vs30_m_s)); }

const double ROCK_Z2PT5_KM = expected_z2pt5_km(ROCK_VS30_M_S);

// What the equations read of one evaluation, the same for every row.
struct Cb14Scenario {
  double magnitude;
  double rrup_km;
  double rjb_km;
  double rx_km;
  double dip_degrees;
  double ztor_km;
  double width_km;
  double hypocentral_depth_km;
  double reverse;  // 1 for rakes strictly between 30 and 150, else 0
  double normal;   // 1 for rakes strictly between -150 and -30, else 0
};

Cb14Scenario cb14_scenario(const GmpeInput& inputs) {
  const DistanceMeasures& distances = *inputs.distances();
  const double rake_degrees = *inputs.rake_degrees();
  return {.magnitude = inputs.magnitude(),
          .rrup_km = distances.rupture_km(),
          .rjb_km = distances.joyner_boore_km(),
          .rx_km = *distances.rx_km(),
          .dip_degrees = *inputs.dip_degrees(),
          .ztor_km = *inputs.ztor_km(),
          .width_km = *inputs.width_km(),
          .hypocentral_depth_km = *inputs.hypocentral_depth_km(),
          .reverse = 30.0 < rake_degrees && rake_degrees < 150.0 ? 1.0 : 0.0,
          .normal = -150.0 < rake_degrees && rake_degrees < -30.0 ? 1.0 : 0.0};
}

double magnitude_term(double m, const CampbellBozorgnia2014Coefficients& row) {
  double term = row.c0 + row.c1 * m;
  if (m > 4.5) term += row.c2 * (m - 4.5);
  if (m > 5.5) term += row.c3 * (m - 5.5);
  if (m > 6.5) term += row.c4 * (m - 6.5);
  return term;
}

// The hanging-wall factors of distance across and beyond the rupture's surface projection.
double hanging_wall_distance_factor(const Cb14Scenario& s, const CampbellBozorgnia2014Coefficients& row) {
  const double r1_km = s.width_km * std::cos(radians(s.dip_degrees));
  const double r2_km = 62.0 * s.magnitude - 350.0;
  if (r1_km > 0.0 && s.rx_km < r1_km) {
    const double q = s.rx_km / r1_km;
    return row.h1 + row.h2 * q + row.h3 * q * q;
  }
  if (r2_km == r1_km) return 0.0;
  const double q = (s.rx_km - r1_km) / (r2_km - r1_km);
  return std::max(0.0, 1.0 + row.h5 * q + row.h6 * q * q);
}

double hanging_wall_term(const Cb14Scenario& s, const CampbellBozorgnia2014Coefficients& row) {
  if (s.rx_km < 0.0 || s.dip_degrees == 90.0) return 0.0;
  const double m = s.magnitude;
  const double rupture_factor = s.rrup_km <= 0.0 ? 1.0 : (s.rrup_km - s.rjb_km) / s.rrup_km;
  const double magnitude_factor = m < 5.5    ? 0.0
                                  : m <= 6.5 ? (m - 5.5) * (1.0 + row.a2 * (m - 6.5))
                                             : 1.0 + row.a2 * (m - 6.5);
  const double depth_factor = std::max(0.0, 1.0 - 0.06 * s.ztor_km);
  const double dip_factor = (90.0 - s.dip_degrees) / 45.0;
  return row.c10 * hanging_wall_distance_factor(s, row) * rupture_factor * magnitude_factor * depth_factor * dip_factor;
}

// Every term but the site and sediment terms, which depend on the site alone.
double source_and_path_term(const Cb14Scenario& s, const CampbellBozorgnia2014Coefficients& row) {
  const double m = s.magnitude;
  const double geometric = (row.c5 + row.c6 * m) * std::log(std::sqrt(s.rrup_km * s.rrup_km + row.c7_km * row.c7_km));
  const double style_taper = m <= 4.5 ? 0.0 : m <= 5.5 ? m - 4.5 : 1.0;
  const double style = (row.c8 * s.reverse + row.c9 * s.normal) * style_taper;
  const double depth_slope = m <= 5.5 ? row.c17 : m > 6.5 ? row.c18 : row.c17 + (row.c18 - row.c17) * (m - 5.5);
  const double hypocentral = std::clamp(s.hypocentral_depth_km - 7.0, 0.0, 13.0) * depth_slope;
  const double dip = m < 4.5 ? row.c19 * s.dip_degrees : m <= 5.5 ? row.c19 * (5.5 - m) * s.dip_degrees : 0.0;
  const double anelastic = s.rrup_km >= 80.0 ? (row.c20 + row.delta_c20) * (s.rrup_km - 80.0) : 0.0;
  return magnitude_term(m, row) + geometric + style + hanging_wall_term(s, row) + hypocentral + dip + anelastic;
}

// The site term at `vs30_m_s` under the rock PGA `rock_pga_g` (g).
double site_term(double vs30_m_s, double rock_pga_g, const CampbellBozorgnia2014Coefficients& row) {
  const double ln_r = std::log(vs30_m_s / row.k1_m_s);
  if (vs30_m_s > row.k1_m_s) return (row.c11 + row.k2 * SITE_N) * ln_r;
  return row.c11 * ln_r +
         row.k2 * (std::log(rock_pga_g + SITE_C * std::exp(SITE_N * ln_r)) - std::log(rock_pga_g + SITE_C));
}

double sediment_term(double z2pt5_km, const CampbellBozorgnia2014Coefficients& row) {
  if (z2pt5_km < 1.0) return row.c14 * (z2pt5_km - 1.0);
  if (z2pt5_km > 3.0) return row.c16 * row.k3 * std::exp(-0.75) * (1.0 - std::exp(-0.25 * (z2pt5_km - 3.0)));
  return 0.0;
}

// The small-magnitude value up to M 4.5, the large-magnitude one from M 5.5, linear between.
double cb14_by_magnitude(double m, double small, double large) {
  if (m <= 4.5) return small;
  if (m >= 5.5) return large;
  return large + (small - large) * (5.5 - m);
}

// The between-event and within-event deviations, with the share of the rock PGA's variability
// that the nonlinear site term passes on.
LognormalGroundMotion with_deviations(double mean_ln_g, double magnitude, double vs30_m_s, double rock_pga_g,
                                      const CampbellBozorgnia2014Coefficients& row,
                                      const CampbellBozorgnia2014Coefficients& pga) {
  const double tau_y = cb14_by_magnitude(magnitude, row.tau1, row.tau2);
  const double tau_p = cb14_by_magnitude(magnitude, pga.tau1, pga.tau2);
  const double phi_y = cb14_by_magnitude(magnitude, row.phi1, row.phi2);
  const double phi_p = cb14_by_magnitude(magnitude, pga.phi1, pga.phi2);
  const double phi_yb = std::sqrt(std::max(0.0, phi_y * phi_y - row.phi_ln_af * row.phi_ln_af));
  const double phi_pb = std::sqrt(std::max(0.0, phi_p * phi_p - pga.phi_ln_af * pga.phi_ln_af));
  const double alpha =
      vs30_m_s >= row.k1_m_s
          ? 0.0
          : row.k2 * rock_pga_g *
                (1.0 / (rock_pga_g + SITE_C * std::pow(vs30_m_s / row.k1_m_s, SITE_N)) - 1.0 / (rock_pga_g + SITE_C));
  const double tau_ln =
      std::sqrt(tau_y * tau_y + alpha * alpha * tau_p * tau_p + 2.0 * alpha * row.rho * tau_y * tau_p);
  const double phi_ln = std::sqrt(phi_yb * phi_yb + row.phi_ln_af * row.phi_ln_af + alpha * alpha * phi_pb * phi_pb +
                                  2.0 * alpha * row.rho * phi_yb * phi_pb);
  return {mean_ln_g, std::nullopt, tau_ln, phi_ln};
}

}  // namespace

std::span<const CampbellBozorgnia2014Coefficients> CampbellBozorgnia2014::coefficient_table() noexcept { return CB14; }

LognormalGroundMotion CampbellBozorgnia2014::evaluate(const GmpeInput& inputs,
                                                      const CampbellBozorgnia2014Coefficients& row) const {
  const Cb14Scenario s = cb14_scenario(inputs);
  const double vs30_m_s = inputs.vs30_m_s();
  const double z2pt5_km = inputs.z2pt5_km().value_or(expected_z2pt5_km(vs30_m_s));
  const CampbellBozorgnia2014Coefficients& pga = coefficient_table().front();
  const double pga_source_and_path = source_and_path_term(s, pga);
  const double rock_pga_g =
      std::exp(pga_source_and_path + site_term(ROCK_VS30_M_S, 0.0, pga) + sediment_term(ROCK_Z2PT5_KM, pga));
  const auto mean_at_site = [&](const CampbellBozorgnia2014Coefficients& r, double source_and_path) {
    return source_and_path + site_term(vs30_m_s, rock_pga_g, r) + sediment_term(z2pt5_km, r);
  };
  const bool is_pga = &row == &pga;
  double mean_ln_g = mean_at_site(row, is_pga ? pga_source_and_path : source_and_path_term(s, row));
  if (row.period_s > 0.0 && row.period_s < PGA_FLOOR_PERIOD_LIMIT_S) {
    mean_ln_g = std::max(mean_ln_g, mean_at_site(pga, pga_source_and_path));
  }
  return with_deviations(mean_ln_g, s.magnitude, vs30_m_s, rock_pga_g, row, pga);
}

}  // namespace velmora
