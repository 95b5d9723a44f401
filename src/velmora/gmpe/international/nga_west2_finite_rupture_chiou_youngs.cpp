// Chiou, B. S.-J. and Youngs, R. R. (2014). Update of the Chiou and Youngs NGA model for the
// average horizontal component of peak ground motion and response spectra. Earthquake Spectra
// 30(3), 1117-1153. doi:10.1193/072813EQS219M

#include "velmora/gmpe/international/nga_west2_finite_rupture_chiou_youngs.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "velmora/core/geometry/angles.hpp"
#include "velmora/gmpe/basin_depth.hpp"

namespace velmora {
namespace {

// Rows exactly as published (scripts/coefficient-rows --csv ChiouYoungs2014.csv): period_s, c1,
// c1a, c1b, c1c, c1d, cn, cm, c3, c5, chm, c6, c7, c7b, c9, c9a, c9b, c11b, cg1, cg2, cg3, phi1 ...
// phi5, t1, t2, s1, s2, s3.
constexpr CoefficientTable CY14{std::array<ChiouYoungs2014Coefficients, 25>{{
    {0.0,     -1.5065,  0.165,    -0.255, -0.165, 0.255,  16.0875, 4.9993,    1.9636,    6.4551, 3.0956,
     0.4908,  0.0352,   0.0462,   0.9228, 0.1202, 6.8607, -0.4536, -0.007146, -0.006758, 4.2542, -0.521,
     -0.1417, -0.00701, 0.102151, 0.0,    0.4,    0.26,   0.4912,  0.3762,    0.8},
    {0.01,    -1.5065,  0.165,    -0.255, -0.165, 0.255,  16.0875, 4.9993,    1.9636,    6.4551, 3.0956,
     0.4908,  0.0352,   0.0462,   0.9228, 0.1202, 6.8607, -0.4536, -0.007146, -0.006758, 4.2542, -0.521,
     -0.1417, -0.00701, 0.102151, 0.0,    0.4,    0.26,   0.4912,  0.3762,    0.8},
    {0.02,    -1.4798,   0.165,   -0.255, -0.165, 0.255,  15.7118, 4.9993,    1.9636,    6.4551, 3.0963,
     0.4925,  0.0352,    0.0472,  0.9296, 0.1217, 6.8697, -0.4536, -0.007249, -0.006758, 4.2386, -0.5055,
     -0.1364, -0.007279, 0.10836, 0.0,    0.4026, 0.2637, 0.4904,  0.3762,    0.8},
    {0.03,    -1.2972,   0.165,    -0.255, -0.165, 0.255,  15.8819, 4.9993,    1.9636,    6.4551, 3.0974,
     0.4992,  0.0352,    0.0533,   0.9396, 0.1194, 6.9113, -0.4536, -0.007869, -0.006758, 4.2519, -0.4368,
     -0.1403, -0.007354, 0.119888, 0.0,    0.4063, 0.2689, 0.4988,  0.3849,    0.8},
    {0.04,    -1.1007,   0.165,    -0.255, -0.165, 0.255,  16.4556, 4.9993,    1.9636,    6.4551, 3.0988,
     0.5037,  0.0352,    0.0596,   0.9661, 0.1166, 7.0271, -0.4536, -0.008316, -0.006758, 4.296,  -0.3752,
     -0.1591, -0.006977, 0.133641, 0.0,    0.4095, 0.2736, 0.5049,  0.391,     0.8},
    {0.05,    -0.9292,   0.165,    -0.255, -0.165, 0.255,  17.6453, 4.9993,    1.9636,    6.4551, 3.1011,
     0.5048,  0.0352,    0.0639,   0.9794, 0.1176, 7.0959, -0.4536, -0.008743, -0.006758, 4.3578, -0.3469,
     -0.1862, -0.006467, 0.148927, 0.0,    0.4124, 0.2777, 0.5096,  0.3957,    0.8},
    {0.075,   -0.658,    0.165,    -0.254, -0.165, 0.254,  20.1772, 5.0031,    1.9636,   6.4551, 3.1094,
     0.5048,  0.0352,    0.063,    1.026,  0.1171, 7.3298, -0.4536, -0.009537, -0.00619, 4.5455, -0.3747,
     -0.2538, -0.005734, 0.190596, 0.0,    0.4179, 0.2855, 0.5179,  0.4043,    0.8},
    {0.1,     -0.5613,   0.165,    -0.253, -0.165, 0.253,  19.9992, 5.0172,   1.9636,    6.8305, 3.2381,
     0.5048,  0.0352,    0.0532,   1.0177, 0.1146, 7.2588, -0.4536, -0.00983, -0.005332, 4.7603, -0.444,
     -0.2943, -0.005604, 0.230662, 0.0,    0.4219, 0.2913, 0.5236,  0.4104,   0.8},
    {0.12,    -0.5342,   0.165,    -0.252, -0.165, 0.252,  18.7106, 5.0315,    1.9795,    7.1333, 3.3407,
     0.5048,  0.0352,    0.0452,   1.0008, 0.1128, 7.2372, -0.4536, -0.009913, -0.004732, 4.8963, -0.4895,
     -0.3077, -0.005696, 0.253169, 0.0,    0.4244, 0.2949, 0.527,   0.4143,    0.8},
    {0.15,    -0.5462,   0.165,    -0.25,  -0.165, 0.25,   16.6246, 5.0547,    2.0362,    7.3621, 3.43,
     0.5045,  0.0352,    0.0345,   0.9801, 0.1106, 7.2109, -0.4536, -0.009896, -0.003806, 5.0644, -0.5477,
     -0.3113, -0.005845, 0.266468, 0.0,    0.4275, 0.2993, 0.5308,  0.4191,    0.8},
    {0.17,    -0.5858,   0.165,   -0.248, -0.165, 0.248,  15.3709, 5.0704,    2.0823,   7.4365, 3.4688,
     0.5036,  0.0352,    0.0283,  0.9652, 0.115,  7.2491, -0.4536, -0.009787, -0.00328, 5.1371, -0.5922,
     -0.3062, -0.005959, 0.26506, 0.0,    0.4292, 0.3017, 0.5328,  0.4217,    0.8},
    {0.2,     -0.6798,   0.165,    -0.2449, -0.165, 0.2449, 13.7012, 5.0939,    2.1521,   7.4972, 3.5146,
     0.5016,  0.0352,    0.0202,   0.9459,  0.1208, 7.2988, -0.444,  -0.009505, -0.00269, 5.188,  -0.6693,
     -0.2927, -0.006141, 0.255253, 0.0,     0.4313, 0.3047, 0.5351,  0.4252,    0.8},
    {0.25,    -0.8663,   0.165,    -0.2382, -0.165, 0.2382, 11.2667, 5.1315,    2.2574,    7.5416, 3.5746,
     0.4971,  0.0352,    0.009,    0.9196,  0.1208, 7.3691, -0.3539, -0.008918, -0.002128, 5.2164, -0.7766,
     -0.2662, -0.006439, 0.231541, 0.0,     0.4341, 0.3087, 0.5377,  0.4299,    0.7999},
    {0.3,     -1.0514,   0.165,    -0.2313, -0.165, 0.2313, 9.1908,  5.167,     2.344,     7.56,   3.6232,
     0.4919,  0.0352,    -0.0004,  0.8829,  0.1175, 6.8789, -0.2688, -0.008251, -0.001812, 5.1954, -0.8501,
     -0.2405, -0.006704, 0.207277, 0.001,   0.4363, 0.3119, 0.5395,  0.4338,    0.7997},
    {0.4,     -1.3794,   0.165,    -0.2146, -0.165, 0.2146, 6.5459,  5.2317,    2.4709,    7.5735, 3.6945,
     0.4807,  0.0352,    -0.0155,  0.8302,  0.106,  6.5334, -0.1793, -0.007267, -0.001274, 5.0899, -0.9431,
     -0.1975, -0.007125, 0.165464, 0.004,   0.4396, 0.3165, 0.5422,  0.4399,    0.7988},
    {0.5,     -1.6508,   0.165,    -0.1972, -0.165, 0.1972, 5.2305,  5.2893,    2.5567,    7.5778, 3.7401,
     0.4707,  0.0352,    -0.0278,  0.7884,  0.1061, 6.526,  -0.1428, -0.006492, -0.001074, 4.7854, -1.0044,
     -0.1633, -0.007435, 0.133828, 0.01,    0.4419, 0.3199, 0.5433,  0.4446,    0.7966},
    {0.75,    -2.1511,  0.165,    -0.162, -0.165, 0.162,  3.7896,  5.4109,    2.6812,    7.5808, 3.7941,
     0.4575,  0.0352,   -0.0477,  0.6754, 0.1,    6.5,    -0.1138, -0.005147, -0.001115, 4.3304, -1.0602,
     -0.1028, -0.00812, 0.085153, 0.034,  0.4459, 0.3255, 0.5294,  0.4533,    0.7792},
    {1.0,     -2.5365,   0.165,    -0.14,  -0.165, 0.14,   3.3024,  5.5106,    2.7474,    7.5814, 3.8144,
     0.4522,  0.0352,    -0.0559,  0.6196, 0.1,    6.5,    -0.1062, -0.004277, -0.001197, 4.1667, -1.0941,
     -0.0699, -0.008444, 0.058595, 0.067,  0.4484, 0.3291, 0.5105,  0.4594,    0.7504},
    {1.5,     -3.0686,   0.165,    -0.1184, -0.165, 0.1184, 2.8498, 5.6705,    2.8161,    7.5817, 3.8284,
     0.4501,  0.0352,    -0.063,   0.5101,  0.1,    6.5,    -0.102, -0.002979, -0.001675, 4.0029, -1.1142,
     -0.0425, -0.007707, 0.031787, 0.143,   0.4515, 0.3335, 0.4783, 0.468,     0.7136},
    {2.0,     -3.4148,   0.1645,   -0.11,  -0.1645, 0.11,   2.5417,  5.7981,    2.8514,    7.5818, 3.833,
     0.45,    0.0352,    -0.0665,  0.3917, 0.1,     6.5,    -0.1009, -0.002301, -0.002349, 3.8949, -1.1154,
     -0.0302, -0.004792, 0.019716, 0.203,  0.4534,  0.3363, 0.4681,  0.4681,    0.7035},
    {3.0,     -3.9013,   0.1168,   -0.104, -0.1168, 0.104,  2.1488,  5.9983,    2.8875,    7.5818, 3.8361,
     0.45,    0.016,     -0.0516,  0.1244, 0.1,     6.5,    -0.1003, -0.001344, -0.003306, 3.7928, -1.1081,
     -0.0129, -0.001828, 0.009643, 0.277,  0.4558,  0.3398, 0.4617,  0.4617,    0.7006},
    {4.0,     -4.2466,   0.0732,   -0.102, -0.0732, 0.102,  1.8957,  6.1552,    2.9058,    7.5818, 3.8369,
     0.45,    0.0062,    -0.0448,  0.0086, 0.1,     6.5,    -0.1001, -0.001084, -0.003566, 3.7443, -1.0603,
     -0.0016, -0.001523, 0.005379, 0.309,  0.4574,  0.3419, 0.4571,  0.4571,    0.7001},
    {5.0,  -4.5143,  0.0484,   -0.101, -0.0484, 0.101,  1.7228,  6.2856,   2.9169,   7.5818, 3.8376,
     0.45, 0.0029,   -0.0424,  0.0,    0.1,     6.5,    -0.1001, -0.00101, -0.00364, 3.709,  -0.9872,
     0.0,  -0.00144, 0.003223, 0.321,  0.4584,  0.3435, 0.4535,  0.4535,   0.7},
    {7.5,  -5.0009,   0.022,    -0.101, -0.022, 0.101,  1.5737, 6.5428,    2.932,     7.5818, 3.838,
     0.45, 0.0007,    -0.0348,  0.0,    0.1,    6.5,    -0.1,   -0.000964, -0.003686, 3.6632, -0.8274,
     0.0,  -0.001369, 0.001134, 0.329,  0.4601, 0.3459, 0.4471, 0.4471,    0.7},
    {10.0, -5.3461,   0.0124,   -0.1, -0.0124, 0.1,    1.5265, 6.7415,   2.9396,  7.5818, 3.838,
     0.45, 0.0003,    -0.0253,  0.0,  0.1,     6.5,    -0.1,   -0.00095, -0.0037, 3.623,  -0.7053,
     0.0,  -0.001361, 0.000515, 0.33, 0.4612,  0.3474, 0.4426, 0.4426,   0.7},
}}};

// The model's constants: the magnitude-scaling slope; the near-source geometric spreading and the
// far-source difference, with the square of the transition distance (km^2); the reference Vs30
// (m/s); the basin length scale (m); the within-event factor of a measured Vs30; the longest
// period (s) whose mean is held at least at the PGA mean.
constexpr double MAGNITUDE_SLOPE = 1.06;
constexpr double NEAR_SOURCE_SPREADING = -2.1;
// Adding 1.6 to the near-source -2.1 leaves a decay of -0.5 per unit of ln distance far beyond the
// 50 km transition, whose square is the next constant.
constexpr double FAR_SOURCE_SPREADING_DIFFERENCE = 1.6;
constexpr double TRANSITION_DISTANCE_SQUARED_KM2 = 2500.0;
constexpr double REFERENCE_VS30_M_S = 1130.0;
constexpr double BASIN_LENGTH_M = 300.0;
constexpr double MEASURED_VS30_FACTOR = 0.7;
constexpr double PGA_FLOOR_PERIOD_MAX_S = 0.3;

// What the equations read of one evaluation, the same for every row.
struct Cy14Scenario {
  double magnitude;
  double rrup_km;
  double rjb_km;
  // Negative on the footwall side, where the hanging-wall term is skipped; zero counts as hanging
  // wall.
  double rx_km;
  double ztor_km;
  // Near 0 for a vertical fault, which removes both the dip term and the hanging-wall term.
  double cos_dip;
  double reverse;  // 1 for rakes 30-150 (both included), else 0
  double normal;   // 1 for rakes -120 to -60 (both included), else 0
  // Positive when the rupture top lies deeper than expected for its magnitude and style, negative
  // when shallower.
  double ztor_deviation_km;
  // Kept uncapped; site_motion applies the 1130 m/s cap where the equations need it.
  double vs30_m_s;
  // Zero or less switches the basin term off.
  double z1pt0_m;
  bool vs30_measured;
};

// The top depth expected for the style and magnitude (km).
double expected_ztor_km(double magnitude, bool reverse) {
  // The line in magnitude is clamped at zero before it is squared; otherwise the depth would grow
  // again once the line turned negative, near magnitude 8.05 for reverse and 7.32 for other
  // styles. For magnitude 7 reverse, 2.704 - 1.226 * 1.151 = 1.293, which squares to about 1.67
  // km; other styles give 0.367 and about 0.13 km.
  const double root = reverse ? std::max(2.704 - 1.226 * std::max(magnitude - 5.849, 0.0), 0.0)
                              : std::max(2.673 - 1.136 * std::max(magnitude - 4.97, 0.0), 0.0);
  return root * root;
}

// Gathers the inputs once so that evaluate can run two rows, its own and the PGA row, on identical
// values. The dereferences make no check of their own: rake, dip, top depth, Z1.0, the Vs30 flag
// and the finite distances, listed in CHIOU_YOUNGS_2014_REQUIRED, must be present beforehand.
Cy14Scenario cy14_scenario(const GmpeInput& inputs) {
  const DistanceMeasures& distances = *inputs.distances();
  const double rake_degrees = *inputs.rake_degrees();
  // The two bands do not overlap, so at most one style flag is set; other rakes leave both at 0,
  // the base case carried by c1. Rakes need to lie in -180 to 180 for the normal band to match.
  const bool reverse = 30.0 <= rake_degrees && rake_degrees <= 150.0;
  const bool normal = -120.0 <= rake_degrees && rake_degrees <= -60.0;
  const double ztor_km = *inputs.ztor_km();
  return {.magnitude = inputs.magnitude(),
          .rrup_km = distances.rupture_km(),
          .rjb_km = distances.joyner_boore_km(),
          .rx_km = *distances.rx_km(),
          .ztor_km = ztor_km,
          .cos_dip = std::cos(radians(*inputs.dip_degrees())),
          .reverse = reverse ? 1.0 : 0.0,
          .normal = normal ? 1.0 : 0.0,
          .ztor_deviation_km = ztor_km - expected_ztor_km(inputs.magnitude(), reverse),
          .vs30_m_s = inputs.vs30_m_s(),
          .z1pt0_m = *inputs.z1pt0_m(),
          .vs30_measured = *inputs.vs30_measured()};
}

// ln of the motion on the reference rock (1130 m/s), g.
double reference_rock_ln_g(const Cy14Scenario& s, const ChiouYoungs2014Coefficients& row) {
  const double m = s.magnitude;
  // Equals 1 up to magnitude 4.5 and then grows fast, fading out every term divided by it. Since
  // c1c is the negative of c1a, and c1d of c1b, in each row, the style terms vanish at small
  // magnitudes. For PGA at magnitude 6.5, h is about 27.3 and the reverse term is 0.165 * (1 - 1 /
  // 27.3), about 0.159.
  const double h = std::cosh(2.0 * std::max(m - 4.5, 0.0));
  // The last term bends the magnitude scaling smoothly around cm. Well above cm the logarithm
  // tends to 0 and the slope is 1.06; well below, it tends to cn * (cm - m) and the slope becomes
  // c3. cn sets how sharp the change is.
  const double source = row.c1 + (row.c1a + row.c1c / h) * s.reverse + (row.c1b + row.c1d / h) * s.normal +
                        (row.c7 + row.c7b / h) * s.ztor_deviation_km + row.c11b / h * s.cos_dip * s.cos_dip +
                        MAGNITUDE_SLOPE * (m - 6.0) +
                        (MAGNITUDE_SLOPE - row.c3) / row.cn * std::log(1.0 + std::exp(row.cn * (row.cm - m)));
  // The cosh term adds a magnitude-dependent distance that keeps the logarithm finite at zero
  // rupture distance and flattens the motion near large ruptures. For PGA it is 6.46 km up to
  // magnitude 3.0956 and about 22.4 km at magnitude 7. The last term is a loss per km: cg1 + cg2
  // up to magnitude cg3, easing towards cg1 alone above it.
  const double path =
      NEAR_SOURCE_SPREADING * std::log(s.rrup_km + row.c5 * std::cosh(row.c6 * std::max(m - row.chm, 0.0))) +
      FAR_SOURCE_SPREADING_DIFFERENCE * std::log(std::sqrt(s.rrup_km * s.rrup_km + TRANSITION_DISTANCE_SQUARED_KM2)) +
      (row.cg1 + row.cg2 / std::cosh(std::max(m - row.cg3, 0.0))) * s.rrup_km;
  if (s.rx_km < 0.0) return source + path;
  // The 1 km added to the rupture distance avoids division by zero at the fault. With Rjb 0, top
  // depth 5 km and Rrup 9 km the middle factor is 1 - 5 / 10 = 0.5. The tanh factor starts at c9a
  // where Rx is 0 and rises towards 1 over a distance set by c9b.
  const double hanging_wall = row.c9 * s.cos_dip *
                              (1.0 - std::sqrt(s.rjb_km * s.rjb_km + s.ztor_km * s.ztor_km) / (s.rrup_km + 1.0)) *
                              (row.c9a + (1.0 - row.c9a) * std::tanh(s.rx_km / row.c9b));
  return source + path + hanging_wall;
}

// One row's motion at the site: the rock motion y (g), the slope s of the nonlinear site term, and
// the mean.
struct SiteMotion {
  // Kept in g rather than as a logarithm because evaluate needs it again for the standard
  // deviations.
  double rock_g;
  double nonlinear_slope;
  double mean_ln_g;
};

// Adds the site terms to the rock mean in ln units. The nonlinear part is driven by this row's own
// rock motion, so a row can be evaluated without first computing PGA.
SiteMotion site_motion(const Cy14Scenario& s, const ChiouYoungs2014Coefficients& row) {
  const double rock_ln_g = reference_rock_ln_g(s, row);
  const double rock_g = std::exp(rock_ln_g);
  const double v_m_s = std::min(s.vs30_m_s, REFERENCE_VS30_M_S);
  // Capping Vs30 at the reference makes both exponentials equal, so the slope is exactly 0 on rock
  // of 1130 m/s or faster. Below that it is zero or negative, as phi2 and phi3 are never positive
  // in the table. For PGA at 360 m/s it is -0.1417 * (1 - 0.0045), about -0.141.
  const double slope =
      row.phi2 * (std::exp(row.phi3 * (v_m_s - 360.0)) - std::exp(row.phi3 * (REFERENCE_VS30_M_S - 360.0)));
  // Tends to 0 for weak shaking and reduces strong shaking. Continuing the PGA case with 0.3 g on
  // rock, -0.141 * ln(0.402 / 0.102) is about -0.193, against a linear term of +0.596, so the site
  // multiplies the rock motion by about 1.5.
  const double nonlinear = slope * std::log((rock_g + row.phi4) / row.phi4);
  const double linear = row.phi1 * std::min(std::log(s.vs30_m_s / REFERENCE_VS30_M_S), 0.0);
  // Zero when Z1.0 equals the depth california_z1pt0_m gives for this Vs30; deeper basins raise
  // the motion, shallower ones lower it. At 1 s, 300 m of extra depth adds 0.067 * (1 - 1/e),
  // about 0.042. Rows shorter than 0.3 s have phi5 at 0 and are unaffected.
  const double basin = s.z1pt0_m > 0.0
                           ? row.phi5 * (1.0 - std::exp(-(s.z1pt0_m - california_z1pt0_m(s.vs30_m_s)) / BASIN_LENGTH_M))
                           : 0.0;
  return {rock_g, slope, rock_ln_g + linear + nonlinear + basin};
}

}  // namespace

// The span views a table with static storage, so it stays valid after the call. The PGA row has to
// remain first because evaluate takes it with front().
std::span<const ChiouYoungs2014Coefficients> ChiouYoungs2014::coefficient_table() noexcept { return CY14; }

LognormalGroundMotion ChiouYoungs2014::evaluate(const GmpeInput& inputs, const ChiouYoungs2014Coefficients& row) const {
  const Cy14Scenario s = cy14_scenario(inputs);
  const SiteMotion motion = site_motion(s, row);
  double mean_ln_g = motion.mean_ln_g;
  if (row.period_s > 0.0 && row.period_s <= PGA_FLOOR_PERIOD_MAX_S) {
    // The comparison uses the full site mean of the PGA row, not its rock motion, because site
    // terms differ between periods. Only the mean is raised; the standard deviations below still
    // come from this row's own motion. The PGA row itself skips this step.
    mean_ln_g = std::max(mean_ln_g, site_motion(s, coefficient_table().front()).mean_ln_g);
  }
  // The derivative of the nonlinear site term with respect to ln rock motion: how much a change in
  // rock motion is damped at the surface. With slope -0.141 and 0.3 g on rock it is -0.141 * 0.3 /
  // 0.402, about -0.105.
  const double nonlinear_0 = motion.nonlinear_slope * motion.rock_g / (motion.rock_g + row.phi4);
  // Runs from 0 at magnitude 5 to 1 at 6.5 and is held flat outside, so the standard deviations
  // move linearly between their two published end values; magnitude 5.75 gives 0.5.
  const double d = std::min(std::max(s.magnitude - 5.0, 0.0), 1.5) / 1.5;
  // The absolute value keeps the deviation non-negative, since 1 + nonlinear_0 can drop below zero
  // on very soft ground under strong shaking: in the 0.15 s row at 100 m/s the slope is about
  // -1.42. In the PGA case above at magnitude 6.5, tau is 0.895 * 0.26, about 0.233.
  const double tau_ln = std::fabs((1.0 + nonlinear_0) * (row.t1 + (row.t2 - row.t1) * d));
  const double f = s.vs30_measured ? MEASURED_VS30_FACTOR : row.s3;
  // f is the share of variance that soil nonlinearity does not damp, while the squared term
  // shrinks with it. Carrying on the same case, an inferred Vs30 gives 0.3762 * sqrt(0.8 + 0.801),
  // about 0.476, and a measured one about 0.461.
  const double phi_ln = (row.s1 + (row.s2 - row.s1) * d) * std::sqrt(f + (1.0 + nonlinear_0) * (1.0 + nonlinear_0));
  // The between-event and within-event parts are returned separately, and the second field stays
  // empty because no combined value is computed here.
  return {mean_ln_g, std::nullopt, tau_ln, phi_ln};
}

}  // namespace velmora
