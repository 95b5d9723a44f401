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

// Rows exactly as published (scripts/coefficient-rows --csv CampbellBozorgnia2014.csv; c8 = 0 and
// phi lnAF = 0.3 at every period): period_s, c0 ... c11, c14, c16 ... c20, delta c20, a2, h1, h2,
// h3, h5, h6, k1 (m/s), k2, k3, phi1, phi2, tau1, tau2, phi lnAF, rho.
constexpr CoefficientTable CB14{std::array<CampbellBozorgnia2014Coefficients, 22>{{
    {0.0,    -4.416,  0.984, 0.537,  -1.499, -0.496,  -2.773,  0.248, 6.768, 0,     -0.212, 0.72,
     1.09,   -0.0064, 0.393, 0.0977, 0.0333, 0.00757, -0.0055, 0.0,   0.167, 0.241, 1.474,  -0.715,
     -0.337, -0.27,   865.0, -1.186, 1.839,  0.734,   0.492,   0.409, 0.322, 0.3,   1.0},
    {0.01,   -4.365, 0.977, 0.533,  -1.485, -0.499,  -2.773,  0.248, 6.753, 0,     -0.214, 0.72,
     1.094,  -0.007, 0.39,  0.0981, 0.0334, 0.00755, -0.0055, 0.0,   0.168, 0.242, 1.471,  -0.714,
     -0.336, -0.27,  865.0, -1.186, 1.839,  0.734,   0.492,   0.404, 0.325, 0.3,   1.0},
    {0.02,   -4.348,  0.976, 0.549,  -1.488, -0.501,  -2.772,  0.247, 6.502, 0,     -0.208, 0.73,
     1.149,  -0.0167, 0.387, 0.1009, 0.0327, 0.00759, -0.0055, 0.0,   0.166, 0.244, 1.467,  -0.711,
     -0.339, -0.263,  865.0, -1.219, 1.84,   0.738,   0.496,   0.417, 0.326, 0.3,   0.998},
    {0.03,   -4.024,  0.931, 0.628,  -1.494, -0.517, -2.782,  0.246, 6.291, 0,     -0.213, 0.759,
     1.29,   -0.0422, 0.378, 0.1095, 0.0331, 0.0079, -0.0057, 0.0,   0.167, 0.246, 1.467,  -0.713,
     -0.338, -0.259,  908.0, -1.273, 1.841,  0.747,  0.503,   0.446, 0.344, 0.3,   0.986},
    {0.05,   -3.479,  0.887,  0.674,  -1.388, -0.615,  -2.791,  0.24,  6.317, 0,     -0.244, 0.826,
     1.449,  -0.0663, 0.295,  0.1226, 0.027,  0.00803, -0.0063, 0.0,   0.173, 0.251, 1.449,  -0.701,
     -0.338, -0.263,  1054.0, -1.346, 1.843,  0.777,   0.52,    0.508, 0.377, 0.3,   0.938},
    {0.075,  -3.293,  0.902,  0.726,  -1.469, -0.596,  -2.745, 0.227, 6.861, 0,    -0.266, 0.815,
     1.535,  -0.0794, 0.322,  0.1165, 0.0288, 0.00811, -0.007, 0.0,   0.198, 0.26, 1.435,  -0.695,
     -0.347, -0.219,  1086.0, -1.471, 1.845,  0.782,   0.535,  0.504, 0.418, 0.3,  0.887},
    {0.1,    -3.666,  0.993,  0.698,  -1.572, -0.536,  -2.633,  0.21,  7.294, 0,     -0.229, 0.831,
     1.615,  -0.0294, 0.384,  0.0998, 0.0325, 0.00744, -0.0073, 0.0,   0.174, 0.259, 1.449,  -0.708,
     -0.391, -0.201,  1032.0, -1.624, 1.847,  0.769,   0.543,   0.445, 0.426, 0.3,   0.87},
    {0.15,   -4.866, 1.267, 0.51,   -1.669, -0.49,   -2.458,  0.183, 8.031, 0,     -0.211, 0.749,
     1.877,  0.0642, 0.417, 0.076,  0.0388, 0.00716, -0.0069, 0.0,   0.198, 0.254, 1.461,  -0.715,
     -0.449, -0.099, 878.0, -1.931, 1.852,  0.769,   0.543,   0.382, 0.387, 0.3,   0.876},
    {0.2,    -5.411, 1.366, 0.447,  -1.75,  -0.451,  -2.421, 0.182, 8.385, 0,     -0.163, 0.764,
     2.069,  0.0968, 0.404, 0.0571, 0.0437, 0.00688, -0.006, 0.0,   0.204, 0.237, 1.484,  -0.721,
     -0.393, -0.198, 748.0, -2.188, 1.856,  0.761,   0.552,  0.339, 0.338, 0.3,   0.87},
    {0.25,   -5.962, 1.458, 0.274,  -1.711, -0.404,  -2.392,  0.189, 7.534, 0,     -0.15, 0.716,
     2.205,  0.1441, 0.466, 0.0437, 0.0463, 0.00556, -0.0055, 0.0,   0.185, 0.206, 1.581, -0.787,
     -0.339, -0.21,  654.0, -2.381, 1.861,  0.744,   0.545,   0.34,  0.316, 0.3,   0.85},
    {0.3,    -6.403, 1.528, 0.193,  -1.77,  -0.321,  -2.376,  0.195, 6.99,  0,    -0.131, 0.737,
     2.306,  0.1597, 0.528, 0.0323, 0.0508, 0.00458, -0.0049, 0.0,   0.164, 0.21, 1.586,  -0.795,
     -0.447, -0.121, 587.0, -2.518, 1.865,  0.727,   0.568,   0.34,  0.3,   0.3,  0.819},
    {0.4,    -7.566, 1.739, -0.02,  -1.594, -0.426,  -2.303,  0.185, 7.012, 0,     -0.159, 0.738,
     2.398,  0.141,  0.54,  0.0209, 0.0432, 0.00401, -0.0037, 0.0,   0.16,  0.226, 1.544,  -0.77,
     -0.525, -0.086, 503.0, -2.657, 1.874,  0.69,    0.593,   0.356, 0.264, 0.3,   0.743},
    {0.5,    -8.379, 1.872, -0.121, -1.577, -0.44,   -2.296,  0.186, 6.902, 0,     -0.153, 0.718,
     2.355,  0.1474, 0.638, 0.0092, 0.0405, 0.00388, -0.0027, 0.0,   0.184, 0.217, 1.554,  -0.77,
     -0.407, -0.281, 457.0, -2.669, 1.883,  0.663,   0.611,   0.379, 0.263, 0.3,   0.684},
    {0.75,   -9.841, 2.021, -0.042,  -1.757, -0.443, -2.232,  0.186, 5.522, 0,     -0.09, 0.795,
     1.995,  0.1764, 0.776, -0.0082, 0.042,  0.0042, -0.0016, 0.0,   0.216, 0.154, 1.626, -0.78,
     -0.371, -0.285, 410.0, -2.401,  1.906,  0.606,  0.633,   0.43,  0.326, 0.3,   0.562},
    {1.0,    -11.011, 2.18,  -0.069,  -1.707, -0.527,  -2.158,  0.169, 5.65,  0,     -0.105, 0.556,
     1.447,  0.2593,  0.771, -0.0131, 0.0426, 0.00409, -0.0006, 0.0,   0.596, 0.117, 1.616,  -0.733,
     -0.128, -0.756,  400.0, -1.955,  1.929,  0.579,   0.628,   0.47,  0.353, 0.3,   0.467},
    {1.5,    -12.469, 2.27,  0.047,   -1.621, -0.63,   -2.063, 0.158, 5.795, 0,     -0.058, 0.48,
     0.33,   0.2881,  0.748, -0.0187, 0.038,  0.00424, 0.0,    0.0,   0.596, 0.117, 1.616,  -0.733,
     -0.128, -0.756,  400.0, -1.025,  1.974,  0.541,   0.603,  0.497, 0.399, 0.3,   0.364},
    {2.0,    -12.969, 2.271, 0.149,   -1.512, -0.768,  -2.104, 0.158, 6.632, 0,     -0.028, 0.401,
     -0.514, 0.3112,  0.763, -0.0258, 0.0252, 0.00448, 0.0,    0.0,   0.596, 0.117, 1.616,  -0.733,
     -0.128, -0.756,  400.0, -0.299,  2.019,  0.529,   0.588,  0.499, 0.4,   0.3,   0.298},
    {3.0,    -13.306, 2.15,  0.368,   -1.315, -0.89,   -2.051, 0.148, 6.759, 0,     0.0,   0.206,
     -0.848, 0.3478,  0.686, -0.0311, 0.0236, 0.00345, 0.0,    0.0,   0.596, 0.117, 1.616, -0.733,
     -0.128, -0.756,  400.0, 0.0,     2.11,   0.527,   0.578,  0.5,   0.417, 0.3,   0.234},
    {4.0,    -14.02, 2.132, 0.726,   -1.506, -0.885,  -1.986, 0.135, 7.978, 0,     0.0,   0.105,
     -0.793, 0.3747, 0.691, -0.0413, 0.0102, 0.00603, 0.0,    0.0,   0.596, 0.117, 1.616, -0.733,
     -0.128, -0.756, 400.0, 0.0,     2.2,    0.521,   0.559,  0.543, 0.393, 0.3,   0.202},
    {5.0,    -14.558, 2.116, 1.027,   -1.721, -0.878,  -2.021, 0.135, 8.538, 0,     0.0,   0.0,
     -0.748, 0.3382,  0.67,  -0.0281, 0.0034, 0.00805, 0.0,    0.0,   0.596, 0.117, 1.616, -0.733,
     -0.128, -0.756,  400.0, 0.0,     2.291,  0.502,   0.551,  0.534, 0.421, 0.3,   0.184},
    {7.5,    -15.509, 2.223, 0.169,   -0.756, -1.077, -2.179, 0.165, 8.468, 0,     0.0,   0.0,
     -0.664, 0.3754,  0.757, -0.0205, 0.005,  0.0028, 0.0,    0.0,   0.596, 0.117, 1.616, -0.733,
     -0.128, -0.756,  400.0, 0.0,     2.517,  0.457,  0.546,  0.523, 0.438, 0.3,   0.176},
    {10.0,   -15.975, 2.132, 0.367,  -0.8,   -1.282,  -2.244, 0.18,  6.564, 0,     0.0,   0.0,
     -0.576, 0.3506,  0.621, 0.0009, 0.0099, 0.00458, 0.0,    0.0,   0.596, 0.117, 1.616, -0.733,
     -0.128, -0.756,  400.0, 0.0,    2.744,  0.441,   0.543,  0.466, 0.438, 0.3,   0.154},
}}};

// The site term's constants c and n; the rock Vs30 (m/s) of the PGA that drives it; the longest
// period (s, excluded) whose mean is held at least at the PGA mean.
constexpr double SITE_C = 1.88;
// Used by site_term and by the slope in with_deviations, as is SITE_C; changing the value in one
// place only would make mean and deviations disagree.
constexpr double SITE_N = 1.18;
// Above the PGA row's k1 of 865 m/s, so the site term for this rock is linear and does not need
// the PGA being computed.
constexpr double ROCK_VS30_M_S = 1100.0;
// With the present table the floor covers the rows from 0.01 s to 0.2 s; the 0.25 s row itself is
// left alone.
constexpr double PGA_FLOOR_PERIOD_LIMIT_S = 0.25;

// Z2.5 (km) expected at a site of this Vs30 (m/s).
double expected_z2pt5_km(double vs30_m_s) { return std::exp(7.089 - 1.144 * std::log(vs30_m_s)); }

// Comes to about 0.40 km. That is below 1 km, so the shallow branch of the sediment term applies
// and the rock PGA carries a small sediment contribution.
const double ROCK_Z2PT5_KM = expected_z2pt5_km(ROCK_VS30_M_S);

// What the equations read of one evaluation, the same for every row.
struct Cb14Scenario {
  double magnitude;
  double rrup_km;
  double rjb_km;
  // Signed distance: negative values lie on the footwall side and get no hanging-wall term.
  double rx_km;
  double dip_degrees;
  double ztor_km;
  double width_km;
  double hypocentral_depth_km;
  double reverse;  // 1 for rakes strictly between 30 and 150, else 0
  double normal;   // 1 for rakes strictly between -150 and -30, else 0
};

// Copies the inputs into plain numbers so that the terms below handle no optionals. The distances,
// Rx, rake, dip, top depth, width and hypocentral depth must be present, since each is
// dereferenced; Z2.5 is the one input with a fallback, applied in evaluate.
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

// A line with three hinges. Each added piece is 0 at its hinge, so only the slope changes there.
// For PGA at magnitude 7: -4.416 + 6.888 + 1.3425 - 2.2485 - 0.248 = 1.318.
double magnitude_term(double m, const CampbellBozorgnia2014Coefficients& row) {
  double term = row.c0 + row.c1 * m;
  if (m > 4.5) term += row.c2 * (m - 4.5);
  if (m > 5.5) term += row.c3 * (m - 5.5);
  if (m > 6.5) term += row.c4 * (m - 6.5);
  return term;
}

// The hanging-wall factors of distance across and beyond the rupture's surface projection.
double hanging_wall_distance_factor(const Cb14Scenario& s, const CampbellBozorgnia2014Coefficients& row) {
  // Horizontal width of the dipping rupture, used as the boundary between the two distance shapes.
  const double r1_km = s.width_km * std::cos(radians(s.dip_degrees));
  // Sets how far the effect reaches past the rupture, growing with magnitude: 22 km at magnitude 6
  // and 84 km at 7.
  const double r2_km = 62.0 * s.magnitude - 350.0;
  // Testing for a positive width first keeps the quotient from dividing by zero.
  if (r1_km > 0.0 && s.rx_km < r1_km) {
    const double q = s.rx_km / r1_km;
    // Runs from h1 at the trace to h1 + h2 + h3 at the lower edge. For PGA that is 0.241 to 1.0,
    // which meets the start of the outer curve.
    return row.h1 + row.h2 * q + row.h3 * q * q;
  }
  // Equal limits would make the next quotient divide by zero, so the factor is set to 0.
  if (r2_km == r1_km) return 0.0;
  const double q = (s.rx_km - r1_km) / (r2_km - r1_km);
  // Starts at 1 at the rupture's edge. The floor matters because h5 and h6 are negative: far away
  // the polynomial drops below 0 and would turn the amplification into a reduction.
  return std::max(0.0, 1.0 + row.h5 * q + row.h6 * q * q);
}

double hanging_wall_term(const Cb14Scenario& s, const CampbellBozorgnia2014Coefficients& row) {
  // Rx = 0 stays in and takes the h1 value. A vertical rupture has no hanging wall, and its dip
  // factor would be 0 as well.
  if (s.rx_km < 0.0 || s.dip_degrees == 90.0) return 0.0;
  const double m = s.magnitude;
  // Share of the rupture distance not explained by Rjb: 1 above the rupture, and 0.2 for Rrup 10
  // km with Rjb 8 km. A site on the rupture itself gets 1 instead of dividing by zero.
  const double rupture_factor = s.rrup_km <= 0.0 ? 1.0 : (s.rrup_km - s.rjb_km) / s.rrup_km;
  // Zero below magnitude 5.5, then a ramp that reaches 1 at 6.5, where the last branch continues
  // from the same value. For PGA at magnitude 6 it is 0.5 * (1 - 0.167 * 0.5) = 0.458.
  const double magnitude_factor = m < 5.5    ? 0.0
                                  : m <= 6.5 ? (m - 5.5) * (1.0 + row.a2 * (m - 6.5))
                                             : 1.0 + row.a2 * (m - 6.5);
  // Deep ruptures lose the effect: 0.7 for a top at 5 km, and 0 from about 16.7 km, where the
  // floor stops it from changing sign.
  const double depth_factor = std::max(0.0, 1.0 - 0.06 * s.ztor_km);
  // Equal to 1 at 45 degrees and not capped, so flatter ruptures exceed it: 30 degrees gives 1.33.
  const double dip_factor = (90.0 - s.dip_degrees) / 45.0;
  return row.c10 * hanging_wall_distance_factor(s, row) * rupture_factor * magnitude_factor * depth_factor * dip_factor;
}

// Every term but the site and sediment terms, which depend on the site alone.
double source_and_path_term(const Cb14Scenario& s, const CampbellBozorgnia2014Coefficients& row) {
  const double m = s.magnitude;
  // c7_km keeps the logarithm finite at Rrup = 0. The slope weakens with magnitude: for PGA at
  // magnitude 7 it is -2.773 + 0.248 * 7 = -1.037.
  const double geometric = (row.c5 + row.c6 * m) * std::log(std::sqrt(s.rrup_km * s.rrup_km + row.c7_km * row.c7_km));
  // Style has no effect up to magnitude 4.5 and its full effect from 5.5.
  const double style_taper = m <= 4.5 ? 0.0 : m <= 5.5 ? m - 4.5 : 1.0;
  // With c8 at 0 in every row, a reverse event gets the same value here as a strike-slip one; only
  // normal faulting changes the sum.
  const double style = (row.c8 * s.reverse + row.c9 * s.normal) * style_taper;
  // Moves from c17 to c18 between magnitudes 5.5 and 6.5; for PGA at magnitude 6 it is halfway,
  // 0.0655.
  const double depth_slope = m <= 5.5 ? row.c17 : m > 6.5 ? row.c18 : row.c17 + (row.c18 - row.c17) * (m - 5.5);
  // Depth counts only between 7 and 20 km, so the multiplier stays within 0 and 13. For PGA at
  // magnitude 5, a depth of 10 km adds 3 * 0.0977 = 0.293.
  const double hypocentral = std::clamp(s.hypocentral_depth_km - 7.0, 0.0, 13.0) * depth_slope;
  // A small-magnitude effect that fades out by 5.5. At magnitude 5 half remains, so PGA with a dip
  // of 60 gets 0.00757 * 0.5 * 60 = 0.227.
  const double dip = m < 4.5 ? row.c19 * s.dip_degrees : m <= 5.5 ? row.c19 * (5.5 - m) * s.dip_degrees : 0.0;
  // Begins at 0 at 80 km, so there is no jump. delta_c20 is 0 in every row and leaves c20
  // unchanged.
  const double anelastic = s.rrup_km >= 80.0 ? (row.c20 + row.delta_c20) * (s.rrup_km - 80.0) : 0.0;
  return magnitude_term(m, row) + geometric + style + hanging_wall_term(s, row) + hypocentral + dip + anelastic;
}

// The site term at `vs30_m_s` under the rock PGA `rock_pga_g` (g).
double site_term(double vs30_m_s, double rock_pga_g, const CampbellBozorgnia2014Coefficients& row) {
  const double ln_r = std::log(vs30_m_s / row.k1_m_s);
  // Linear above k1, where the rock PGA is not read. At k1 itself both forms are 0.
  if (vs30_m_s > row.k1_m_s) return (row.c11 + row.k2 * SITE_N) * ln_r;
  // With k2 negative, a stronger rock PGA lowers the amplification of soft soil. At zero PGA the
  // expression reduces to the linear form.
  return row.c11 * ln_r +
         row.k2 * (std::log(rock_pga_g + SITE_C * std::exp(SITE_N * ln_r)) - std::log(rock_pga_g + SITE_C));
}

// Zero between 1 and 3 km, and continuous at both ends. Deep basins level off at c16 * k3 *
// exp(-0.75), which is about 0.34 for PGA, however deep the sediments are.
double sediment_term(double z2pt5_km, const CampbellBozorgnia2014Coefficients& row) {
  if (z2pt5_km < 1.0) return row.c14 * (z2pt5_km - 1.0);
  if (z2pt5_km > 3.0) return row.c16 * row.k3 * std::exp(-0.75) * (1.0 - std::exp(-0.25 * (z2pt5_km - 3.0)));
  return 0.0;
}

// The small-magnitude value up to M 4.5, the large-magnitude one from M 5.5, linear between.
double cb14_by_magnitude(double m, double small, double large) {
  if (m <= 4.5) return small;
  if (m >= 5.5) return large;
  // For PGA at magnitude 5, phi is 0.492 + (0.734 - 0.492) * 0.5 = 0.613.
  return large + (small - large) * (5.5 - m);
}

// The between-event and within-event deviations, with the share of the rock PGA's variability
// that the nonlinear site term passes on.
LognormalGroundMotion with_deviations(double mean_ln_g, double magnitude, double vs30_m_s, double rock_pga_g,
                                      const CampbellBozorgnia2014Coefficients& row,
                                      const CampbellBozorgnia2014Coefficients& pga) {
  // The suffix y marks the requested row and p the PGA row; both are taken at the same magnitude.
  const double tau_y = cb14_by_magnitude(magnitude, row.tau1, row.tau2);
  const double tau_p = cb14_by_magnitude(magnitude, pga.tau1, pga.tau2);
  const double phi_y = cb14_by_magnitude(magnitude, row.phi1, row.phi2);
  const double phi_p = cb14_by_magnitude(magnitude, pga.phi1, pga.phi2);
  // Takes the amplification's own scatter out, since only the remainder is correlated with rock
  // PGA; phi_ln puts it back once. The floor protects the square root.
  const double phi_yb = std::sqrt(std::max(0.0, phi_y * phi_y - row.phi_ln_af * row.phi_ln_af));
  const double phi_pb = std::sqrt(std::max(0.0, phi_p * phi_p - pga.phi_ln_af * pga.phi_ln_af));
  // Slope of the site term with respect to the logarithm of the rock PGA. It is 0 at and above k1
  // and otherwise not positive, since k2 is never positive. For the PGA row at 300 m/s and 0.4 g
  // it is about -0.297. It must follow any change to site_term.
  const double alpha =
      vs30_m_s >= row.k1_m_s
          ? 0.0
          : row.k2 * rock_pga_g *
                (1.0 / (rock_pga_g + SITE_C * std::pow(vs30_m_s / row.k1_m_s, SITE_N)) - 1.0 / (rock_pga_g + SITE_C));
  // A negative alpha lets the correlated part cancel some of the scatter. In the PGA row rho is 1,
  // so with alpha = -0.297 the large-magnitude 0.322 falls to 0.322 * 0.703 = 0.226.
  const double tau_ln =
      std::sqrt(tau_y * tau_y + alpha * alpha * tau_p * tau_p + 2.0 * alpha * row.rho * tau_y * tau_p);
  // With alpha at 0 this gives back phi_y, because the share removed above is added again.
  const double phi_ln = std::sqrt(phi_yb * phi_yb + row.phi_ln_af * row.phi_ln_af + alpha * alpha * phi_pb * phi_pb +
                                  2.0 * alpha * row.rho * phi_yb * phi_pb);
  // The empty second field is the total deviation; this model supplies the between-event and
  // within-event parts separately.
  return {mean_ln_g, std::nullopt, tau_ln, phi_ln};
}

}  // namespace

// The PGA row has to remain first, because evaluate uses front() for the rock PGA, for the
// short-period floor and for the address comparison.
std::span<const CampbellBozorgnia2014Coefficients> CampbellBozorgnia2014::coefficient_table() noexcept { return CB14; }

LognormalGroundMotion CampbellBozorgnia2014::evaluate(const GmpeInput& inputs,
                                                      const CampbellBozorgnia2014Coefficients& row) const {
  const Cb14Scenario s = cb14_scenario(inputs);
  const double vs30_m_s = inputs.vs30_m_s();
  // A site without Z2.5 gets the depth expected from its Vs30: 760 m/s gives about 0.61 km, so
  // even then the sediment term is not zero.
  const double z2pt5_km = inputs.z2pt5_km().value_or(expected_z2pt5_km(vs30_m_s));
  const CampbellBozorgnia2014Coefficients& pga = coefficient_table().front();
  // Found once and used for the rock PGA, for the mean when PGA itself is requested, and for the
  // short-period floor.
  const double pga_source_and_path = source_and_path_term(s, pga);
  // Must be ready before any site mean. The 0.0 stands for a PGA that is not read, since 1100 m/s
  // is on the linear branch; the site part is (1.09 - 1.186 * 1.18) * ln(1100 / 865) = -0.074.
  const double rock_pga_g =
      std::exp(pga_source_and_path + site_term(ROCK_VS30_M_S, 0.0, pga) + sediment_term(ROCK_Z2PT5_KM, pga));
  // Takes the source and path part as an argument so that the PGA value is not computed again.
  // Whichever row is passed, the nonlinear site term is driven by the same rock PGA.
  const auto mean_at_site = [&](const CampbellBozorgnia2014Coefficients& r, double source_and_path) {
    return source_and_path + site_term(vs30_m_s, rock_pga_g, r) + sediment_term(z2pt5_km, r);
  };
  // An address comparison, which holds when the row is the table's own first entry.
  const bool is_pga = &row == &pga;
  double mean_ln_g = mean_at_site(row, is_pga ? pga_source_and_path : source_and_path_term(s, row));
  // PGA has period 0 and is excluded, as it would only be compared with itself. The floor uses the
  // PGA mean at this site, with its soil and sediment terms, not the rock value.
  if (row.period_s > 0.0 && row.period_s < PGA_FLOOR_PERIOD_LIMIT_S) {
    mean_ln_g = std::max(mean_ln_g, mean_at_site(pga, pga_source_and_path));
  }
  // The deviations still come from the requested row, even where the floor replaced its mean by
  // that of PGA.
  return with_deviations(mean_ln_g, s.magnitude, vs30_m_s, rock_pga_g, row, pga);
}

}  // namespace velmora
