// Boore, D. M. and Atkinson, G. M. (2008). Ground-motion prediction equations for the average
// horizontal component of PGA, PGV, and 5%-damped PSA at spectral periods between 0.01 s and
// 10.0 s. Earthquake Spectra 24(1), 99-138. doi:10.1193/1.2830434
//
// Abrahamson, N. and Silva, W. (2008). Summary of the Abrahamson & Silva NGA ground-motion
// relations. Earthquake Spectra 24(1), 67-97. doi:10.1193/1.2924360

#include "velmora/gmpe/international/nga_west1.hpp"

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string_view>
#include <utility>

#include "velmora/core/errors.hpp"
#include "velmora/gmpe/nonlinear_site_amplification.hpp"

namespace velmora {
namespace {

// Rows exactly as published (scripts/coefficient-rows --csv BooreAtkinson2008.csv, blin to b2 from
// its COEFFS_SOIL_RESPONSE table): period_s, c1, c2, c3, h (km), e1 ... e7, mh, sigma, blin, b1,
// b2.
constexpr CoefficientTable BA08{std::array<BooreAtkinson2008Coefficients, 22>{{
    {0.0, -0.6605, 0.1197, -0.01151, 1.35, -0.53804, -0.5035, -0.75472, -0.5097, 0.28805, -0.10164, 0.0, 6.75, 0.564,
     -0.36, -0.64, -0.14},
    {0.01, -0.6622, 0.12, -0.01151, 1.35, -0.52883, -0.49429, -0.74551, -0.49966, 0.28897, -0.10019, 0.0, 6.75, 0.566,
     -0.36, -0.64, -0.14},
    {0.02, -0.666, 0.1228, -0.01151, 1.35, -0.52192, -0.48508, -0.73906, -0.48895, 0.25144, -0.11006, 0.0, 6.75, 0.566,
     -0.34, -0.63, -0.12},
    {0.03, -0.6901, 0.1283, -0.01151, 1.35, -0.45285, -0.41831, -0.66722, -0.42229, 0.17976, -0.12858, 0.0, 6.75, 0.576,
     -0.33, -0.62, -0.11},
    {0.05, -0.717, 0.1317, -0.01151, 1.35, -0.28476, -0.25022, -0.48462, -0.26092, 0.06369, -0.15752, 0.0, 6.75, 0.589,
     -0.29, -0.64, -0.11},
    {0.075, -0.7205, 0.1237, -0.01151, 1.55, 0.00767, 0.04912, -0.20578, 0.02706, 0.0117, -0.17051, 0.0, 6.75, 0.606,
     -0.23, -0.64, -0.11},
    {0.1, -0.7081, 0.1117, -0.01151, 1.68, 0.20109, 0.23102, 0.03058, 0.22193, 0.04697, -0.15948, 0.0, 6.75, 0.608,
     -0.25, -0.6, -0.13},
    {0.15, -0.6961, 0.09884, -0.01113, 1.86, 0.46128, 0.48661, 0.30185, 0.49328, 0.1799, -0.14539, 0.0, 6.75, 0.594,
     -0.28, -0.53, -0.18},
    {0.2, -0.583, 0.04273, -0.00952, 1.98, 0.5718, 0.59253, 0.4086, 0.61472, 0.52729, -0.12964, 0.00102, 6.75, 0.596,
     -0.31, -0.52, -0.19},
    {0.25, -0.5726, 0.02977, -0.00837, 2.07, 0.51884, 0.53496, 0.3388, 0.57747, 0.6088, -0.13843, 0.08607, 6.75, 0.592,
     -0.39, -0.52, -0.16},
    {0.3, -0.5543, 0.01955, -0.0075, 2.14, 0.43825, 0.44516, 0.25356, 0.5199, 0.64472, -0.15694, 0.10601, 6.75, 0.608,
     -0.44, -0.52, -0.14},
    {0.4, -0.6443, 0.04394, -0.00626, 2.24, 0.3922, 0.40602, 0.21398, 0.4608, 0.7861, -0.07843, 0.02262, 6.75, 0.603,
     -0.5, -0.51, -0.1},
    {0.5, -0.6914, 0.0608, -0.0054, 2.32, 0.18957, 0.19878, 0.00967, 0.26337, 0.76837, -0.09054, 0.0, 6.75, 0.615, -0.6,
     -0.5, -0.06},
    {0.75, -0.7408, 0.07518, -0.00409, 2.46, -0.21338, -0.19496, -0.49176, -0.10813, 0.75179, -0.14053, 0.10302, 6.75,
     0.645, -0.69, -0.47, 0.0},
    {1.0, -0.8183, 0.1027, -0.00334, 2.54, -0.46896, -0.43443, -0.78465, -0.3933, 0.6788, -0.18257, 0.05393, 6.75,
     0.647, -0.7, -0.44, 0.0},
    {1.5, -0.8303, 0.09793, -0.00255, 2.66, -0.86271, -0.79593, -1.20902, -0.88085, 0.70689, -0.2595, 0.19082, 6.75,
     0.679, -0.72, -0.4, 0.0},
    {2.0, -0.8285, 0.09432, -0.00217, 2.73, -1.22652, -1.15514, -1.57697, -1.27669, 0.77989, -0.29657, 0.29888, 6.75,
     0.7, -0.73, -0.38, 0.0},
    {3.0, -0.7844, 0.07282, -0.00191, 2.83, -1.82979, -1.7469, -2.22584, -1.91814, 0.77966, -0.45384, 0.67466, 6.75,
     0.695, -0.74, -0.34, 0.0},
    {4.0, -0.6854, 0.03758, -0.00191, 2.89, -2.24656, -2.15906, -2.58228, -2.38168, 1.24961, -0.35874, 0.79508, 6.75,
     0.698, -0.75, -0.31, 0.0},
    {5.0, -0.5096, -0.02391, -0.00191, 2.93, -1.28408, -1.2127, -1.50904, -1.41093, 0.14271, -0.39006, 0.0, 8.5, 0.744,
     -0.75, -0.291, 0.0},
    {7.5, -0.3724, -0.06568, -0.00191, 3.0, -1.43145, -1.31632, -1.81022, -1.59217, 0.52407, -0.37578, 0.0, 8.5, 0.787,
     -0.692, -0.247, 0.0},
    {10.0, -0.09824, -0.138, -0.00191, 3.04, -2.15446, -2.16137, -2.53323, -2.14635, 0.40387, -0.48492, 0.0, 8.5, 0.801,
     -0.65, -0.215, 0.0},
}}};

// Both the constructor and from_options pass this text, so an unusable style gives the same
// message whichever way the model is built.
constexpr std::string_view UNSUPPORTED_STYLE = "Unsupported Boore-Atkinson faulting style.";
// At this magnitude the slope of the distance term is c1 alone; each unit of magnitude above it
// adds c2.
constexpr double BA08_MREF = 4.5;
// Both limits are themselves accepted: evaluate takes 5.0 and 8.0 and refuses what lies outside.
constexpr double BA08_MAGNITUDE_MIN = 5.0;
constexpr double BA08_MAGNITUDE_MAX = 8.0;

// The event's style from its rake: reverse and normal within 60 degrees of pure dip-slip (the
// bounds excluded), strike-slip otherwise.
BA08FaultingStyle style_of_rake(double rake_degrees) {
  // The comparisons expect rakes between -180 and 180. A rake of 90 is reverse and -90 is normal,
  // while 30 exactly is strike-slip; 270 is not wrapped to -90 and would also end as strike-slip.
  if (30.0 < rake_degrees && rake_degrees < 150.0) return BA08FaultingStyle::REVERSE;
  if (-150.0 < rake_degrees && rake_degrees < -30.0) return BA08FaultingStyle::NORMAL;
  return BA08FaultingStyle::STRIKE_SLIP;
}

// Picks one of the four intercepts. The switch has no default, so an enumerator added later would
// fall through to the unspecified intercept e1 without an error.
double intercept(BA08FaultingStyle style, const BooreAtkinson2008Coefficients& row) {
  switch (style) {
    case BA08FaultingStyle::STRIKE_SLIP:
      return row.e2;
    case BA08FaultingStyle::NORMAL:
      return row.e3;
    case BA08FaultingStyle::REVERSE:
      return row.e4;
    case BA08FaultingStyle::UNSPECIFIED:
      break;
  }
  return row.e1;
}

// ln of the motion on 760 m/s rock in g: the magnitude and distance terms.
double rock_mean_ln_g(double magnitude, double rjb_km, BA08FaultingStyle style,
                      const BooreAtkinson2008Coefficients& row) {
  // Negative below the hinge magnitude. The rows from 5 s up have their hinge at 8.5, beyond the
  // largest accepted magnitude, so evaluate reaches only the quadratic branch for them.
  const double dm = magnitude - row.mh;
  // Both branches give 0 at the hinge, so the curve has no jump there. For PGA at magnitude 6.5,
  // dm is -0.25 and the quadratic adds -0.0720 - 0.0064 = -0.078 to the intercept. The PGA row has
  // e7 = 0, so its magnitude term stays flat above 6.75.
  const double magnitude_term =
      intercept(style, row) + (magnitude <= row.mh ? row.e5 * dm + row.e6 * dm * dm : row.e7 * dm);
  // h_km keeps the distance away from zero, so the logarithm below stays finite for a site
  // directly above the rupture. With Rjb = 0 the PGA row gives r_km = 1.35.
  const double r_km = std::sqrt(rjb_km * rjb_km + row.h_km * row.h_km);
  // The distance slope weakens as magnitude grows: for PGA it is -0.6605 at magnitude 4.5 and
  // -0.6605 + 0.1197 * 2 = -0.4211 at 6.5. The c3 part is linear in distance and vanishes at 1 km.
  return magnitude_term + (row.c1 + row.c2 * (magnitude - BA08_MREF)) * std::log(r_km) + row.c3 * (r_km - 1.0);
}

// Rows exactly as published (scripts/coefficient-rows --csv AbrahamsonSilva2008.csv): period_s,
// VLIN (m/s), b, a1, a2, a8, a10, a12, a13, a14, a16, a18, s1e, s2e, s1m, s2m, s3, s4, rho.
constexpr CoefficientTable AS08{std::array<AbrahamsonSilva2008Coefficients, 23>{{
    {0.0, 865.1, -1.186, 0.804, -0.9679, -0.0372, 0.9445, 0.0, -0.06, 1.08, 0.9, -0.0067, 0.59, 0.47, 0.576, 0.453,
     0.47, 0.3, 1.0},
    {0.01, 865.1, -1.186, 0.811, -0.9679, -0.0372, 0.9445, 0.0, -0.06, 1.08, 0.9, -0.0067, 0.59, 0.47, 0.576, 0.453,
     0.42, 0.3, 1.0},
    {0.02, 865.1, -1.219, 0.855, -0.9774, -0.0372, 0.9834, 0.0, -0.06, 1.08, 0.9, -0.0067, 0.59, 0.47, 0.576, 0.453,
     0.42, 0.3, 1.0},
    {0.03, 907.8, -1.273, 0.962, -1.0024, -0.0372, 1.0471, 0.0, -0.06, 1.1331, 0.9, -0.0067, 0.605, 0.478, 0.591, 0.461,
     0.462, 0.305, 0.991},
    {0.04, 994.5, -1.308, 1.037, -1.0289, -0.0315, 1.0884, 0.0, -0.06, 1.1708, 0.9, -0.0067, 0.615, 0.483, 0.602, 0.466,
     0.492, 0.309, 0.982},
    {0.05, 1053.5, -1.346, 1.133, -1.0508, -0.0271, 1.1333, 0.0, -0.06, 1.2, 0.9, -0.0076, 0.623, 0.488, 0.61, 0.471,
     0.515, 0.312, 0.973},
    {0.075, 1085.7, -1.471, 1.375, -1.081, -0.0191, 1.2808, 0.0, -0.06, 1.2, 0.9, -0.0093, 0.63, 0.495, 0.617, 0.479,
     0.55, 0.317, 0.952},
    {0.1, 1032.5, -1.624, 1.563, -1.0833, -0.0166, 1.4613, 0.0, -0.06, 1.2, 0.9, -0.0093, 0.63, 0.501, 0.617, 0.485,
     0.55, 0.321, 0.929},
    {0.15, 877.6, -1.931, 1.716, -1.0357, -0.0254, 1.8071, 0.0181, -0.06, 1.1683, 0.9, -0.0093, 0.63, 0.509, 0.616,
     0.491, 0.55, 0.326, 0.896},
    {0.2, 748.2, -2.188, 1.687, -0.97, -0.0396, 2.0773, 0.0309, -0.06, 1.1274, 0.9, -0.0083, 0.63, 0.514, 0.614, 0.495,
     0.52, 0.329, 0.874},
    {0.25, 654.3, -2.381, 1.646, -0.9202, -0.0539, 2.2794, 0.0409, -0.06, 1.0956, 0.9, -0.0069, 0.63, 0.518, 0.612,
     0.497, 0.497, 0.332, 0.856},
    {0.3, 587.1, -2.518, 1.601, -0.8974, -0.0656, 2.4201, 0.0491, -0.06, 1.0697, 0.9, -0.0057, 0.63, 0.522, 0.611,
     0.499, 0.479, 0.335, 0.841},
    {0.4, 503.0, -2.657, 1.511, -0.8677, -0.0807, 2.551, 0.0619, -0.06, 1.0288, 0.8423, -0.0039, 0.63, 0.527, 0.608,
     0.501, 0.449, 0.338, 0.818},
    {0.5, 456.6, -2.669, 1.397, -0.8475, -0.0924, 2.5395, 0.0719, -0.06, 0.9971, 0.7458, -0.0025, 0.63, 0.532, 0.606,
     0.504, 0.426, 0.341, 0.783},
    {0.75, 410.5, -2.401, 1.137, -0.8206, -0.1137, 2.1493, 0.08, -0.06, 0.9395, 0.5704, 0.0, 0.63, 0.539, 0.602, 0.506,
     0.385, 0.346, 0.68},
    {1.0, 400.0, -1.955, 0.915, -0.8088, -0.1289, 1.5705, 0.08, -0.06, 0.8985, 0.446, 0.0, 0.63, 0.545, 0.594, 0.503,
     0.35, 0.35, 0.607},
    {1.5, 400.0, -1.025, 0.51, -0.7995, -0.1534, 0.3991, 0.08, -0.06, 0.8409, 0.2707, 0.0, 0.615, 0.552, 0.566, 0.497,
     0.35, 0.35, 0.504},
    {2.0, 400.0, -0.299, 0.192, -0.796, -0.1708, -0.6072, 0.08, -0.06, 0.8, 0.1463, 0.0, 0.604, 0.558, 0.544, 0.491,
     0.35, 0.35, 0.431},
    {3.0, 400.0, 0.0, -0.28, -0.796, -0.1954, -0.96, 0.08, -0.06, 0.4793, -0.0291, 0.0, 0.589, 0.565, 0.527, 0.5, 0.35,
     0.35, 0.328},
    {4.0, 400.0, 0.0, -0.639, -0.796, -0.2128, -0.96, 0.08, -0.06, 0.2518, -0.1535, 0.0, 0.578, 0.57, 0.515, 0.505,
     0.35, 0.35, 0.255},
    {5.0, 400.0, 0.0, -0.936, -0.796, -0.2263, -0.9208, 0.08, -0.06, 0.0754, -0.25, 0.0, 0.57, 0.587, 0.51, 0.529, 0.35,
     0.35, 0.2},
    {7.5, 400.0, 0.0, -1.527, -0.796, -0.2509, -0.77, 0.08, -0.06, 0.0, -0.25, 0.0, 0.611, 0.618, 0.572, 0.579, 0.35,
     0.35, 0.2},
    {10.0, 400.0, 0.0, -1.993, -0.796, -0.2683, -0.663, 0.08, -0.06, 0.0, -0.25, 0.0, 0.64, 0.64, 0.612, 0.612, 0.35,
     0.35, 0.2},
}}};

// The inputs that evaluate dereferences after the check. The distances are not listed because
// evaluate tests them, Rx included, on its own first.
constexpr RequiredInput AS08_REQUIRED[] = {RequiredInput::RAKE,  RequiredInput::DIP,   RequiredInput::ZTOR,
                                           RequiredInput::WIDTH, RequiredInput::Z1PT0, RequiredInput::VS30_MEASURED};

// Abrahamson and Silva (2008): the hinge magnitude; the near-source saturation length (km); the
// magnitude slopes of the distance and the magnitude terms; the site term's curvature constants;
// the rock Vs30 (m/s) of the reference PGA; the deviation of the site amplification.
constexpr double AS08_C1 = 6.75;
// Added in quadrature to Rrup, which keeps the logarithm of distance finite at Rrup = 0.
constexpr double AS08_C4_KM = 4.5;
// Change of the distance slope for each unit of magnitude away from AS08_C1; it applies on both
// sides of the hinge.
constexpr double AS08_A3 = 0.265;
// Magnitude slope up to and including AS08_C1; AS08_A5 replaces it above.
constexpr double AS08_A4 = -0.231;
constexpr double AS08_A5 = -0.398;
// AS08_N and AS08_C appear in the site term and again in its slope within evaluate. The two places
// must use the same values, or the deviations no longer match the mean.
constexpr double AS08_N = 1.18;
constexpr double AS08_C = 1.88;
// Above the PGA row's VLIN of 865.1 m/s, which is what allows the reference PGA to be found
// without already knowing it.
constexpr double AS08_VS30_ROCK_M_S = 1100.0;
// Taken out of the within-event deviation before the PGA correlation is applied and put back
// afterwards.
constexpr double AS08_SIGMA_AMP = 0.3;

// The event and the site as the equations read them: magnitude, distances in km, angles in degrees.
struct As08Scenario {
  double magnitude;
  double rrup_km;
  double rjb_km;
  // Signed: the hanging-wall term is nonzero only for positive values.
  double rx_km;
  double rake_degrees;
  double dip_degrees;
  double ztor_km;
  double width_km;
};

// Product of a14 and five factors between 0 and 1, so any one of them can switch the effect off.
// For PGA with magnitude 7, Rjb 0, Rx 5 km, dip 60, width 20 km and a top depth of 2 km, the
// factors are 1, 0.75, 1, 1 and 0.5, which gives 1.08 * 0.375 = 0.405.
double as08_hanging_wall(const As08Scenario& s, const AbrahamsonSilva2008Coefficients& row) {
  // The vertical case must leave here: the cosine of 90 degrees comes out as a tiny nonzero number
  // in floating point, so the width test below would not catch it.
  if (s.rx_km <= 0.0 || s.dip_degrees == 90.0) return 0.0;
  // Fades linearly with Rjb: 1 over the rupture, 0.5 at 15 km, 0 from 30 km on.
  const double t1 = s.rjb_km < 30.0 ? 1.0 - s.rjb_km / 30.0 : 0.0;
  const double down_dip_km = s.width_km * std::cos(s.dip_degrees * std::numbers::pi / 180.0);
  // Rises from 0.5 near the trace to 1 above the rupture's lower edge and stays 1 beyond. The test
  // on down_dip_km also prevents a division by zero for a rupture without width.
  const double t2 = down_dip_km > 0.0 && s.rx_km <= down_dip_km ? 0.5 + s.rx_km / (2.0 * down_dip_km) : 1.0;
  // Reduces the effect close to the trace of a buried rupture; one that reaches the surface keeps
  // 1, and its zero depth is never a divisor.
  const double t3 = s.ztor_km > 0.0 && s.rx_km < s.ztor_km ? s.rx_km / s.ztor_km : 1.0;
  // No hanging-wall effect up to magnitude 6, half of it at 6.5, all of it from 7.
  const double t4 = s.magnitude <= 6.0 ? 0.0 : s.magnitude >= 7.0 ? 1.0 : s.magnitude - 6.0;
  // Falls from 1 at a dip of 30 degrees to 0 at 90, in step with the early return for vertical
  // ruptures.
  const double t5 = s.dip_degrees >= 30.0 ? 1.0 - (s.dip_degrees - 30.0) / 60.0 : 1.0;
  return row.a14 * t1 * t2 * t3 * t4 * t5;
}

// The base, style, hanging-wall, top-depth and large-distance terms: all that does not depend on
// the site.
double as08_source_terms(const As08Scenario& s, const AbrahamsonSilva2008Coefficients& row) {
  const double m = s.magnitude;
  const double ln_r = std::log(std::sqrt(s.rrup_km * s.rrup_km + AS08_C4_KM * AS08_C4_KM));
  // The last part changes slope at AS08_C1 but is 0 there, so the base stays continuous. The a8
  // part is quadratic in the distance of the magnitude from 8.5.
  const double base = row.a1 + row.a8 * (8.5 - m) * (8.5 - m) + (row.a2 + AS08_A3 * (m - AS08_C1)) * ln_r +
                      (m <= AS08_C1 ? AS08_A4 : AS08_A5) * (m - AS08_C1);
  // Stays 0 for rakes outside both ranges. The normal range here, -120 to -60, is narrower than
  // the one style_of_rake uses, so the two are not interchangeable.
  double style = 0.0;
  if (30.0 < s.rake_degrees && s.rake_degrees < 150.0) style += row.a12;
  if (-120.0 < s.rake_degrees && s.rake_degrees < -60.0) style += row.a13;
  // Grows linearly with top depth and is held from 10 km on: for PGA a depth of 5 km gives 0.45
  // and 10 km or more gives 0.9.
  const double top_depth = s.ztor_km >= 10.0 ? row.a16 : row.a16 * s.ztor_km / 10.0;
  double large_distance = 0.0;
  if (s.rrup_km >= 100.0) {
    // Weakens the far-distance decay for larger events, from 1 below magnitude 5.5 to 0.5 from
    // 6.5. At magnitude 6 it is 0.75, so PGA at 150 km gets -0.0067 * 50 * 0.75 = -0.25.
    const double t6 = m < 5.5 ? 1.0 : m >= 6.5 ? 0.5 : 0.5 * (6.5 - m) + 0.5;
    large_distance = row.a18 * (s.rrup_km - 100.0) * t6;
  }
  return base + style + as08_hanging_wall(s, row) + top_depth + large_distance;
}

// The velocity (m/s) above which the site term no longer grows with Vs30.
double as08_v1_m_s(double period_s) {
  // PGA has period 0 and must be caught here, before a branch takes the logarithm of the period.
  if (period_s <= 0.5) return 1500.0;
  // Falls from about 1500 m/s just above 0.5 s to about 862 m/s at 1 s, where the next branch
  // takes over at nearly the same value.
  if (period_s <= 1.0) return std::exp(8.0 - 0.795 * std::log(period_s / 0.21));
  if (period_s < 2.0) return std::exp(6.76 - 0.297 * std::log(period_s));
  return 700.0;
}

// The site term at Vs30 `vs30_m_s` under the rock PGA `pga1100_g`.
double as08_site_term(double vs30_m_s, double pga1100_g, const AbrahamsonSilva2008Coefficients& row) {
  // The cap acts only on the linear branch: VLIN is below this limiting velocity in every row, so
  // a Vs30 under VLIN is never cut.
  const double ln_r = std::log(std::min(vs30_m_s, as08_v1_m_s(row.period_s)) / row.vlin_m_s);
  // The rock PGA is not read on this branch, which is why evaluate can pass 0.0 when it computes
  // that PGA.
  if (vs30_m_s >= row.vlin_m_s) return (row.a10 + AS08_N * row.b) * ln_r;
  // At zero rock PGA this equals the linear form, and at Vs30 = VLIN it is 0 like the other
  // branch. Stronger shaking lowers the amplification of soft soil: for the PGA row at 300 m/s the
  // term is 0.48 at 0 g but 0.23 at 0.2 g.
  return row.a10 * ln_r - row.b * std::log(pga1100_g + AS08_C) +
         row.b * std::log(pga1100_g + AS08_C * std::exp(AS08_N * ln_r));
}

// The median Z1.0 (m) of a Vs30.
double as08_median_z1_m(double vs30_m_s) {
  // About 850 m for the softest sites; the later branches fall to roughly 214 m at 500 m/s and 34
  // m at 760 m/s.
  if (vs30_m_s < 180.0) return std::exp(6.745);
  if (vs30_m_s <= 500.0) return std::exp(6.745 - 1.35 * std::log(vs30_m_s / 180.0));
  return std::exp(5.394 - 4.48 * std::log(vs30_m_s / 500.0));
}

// The soil-depth term: the site's Z1.0 against the median of its Vs30.
double as08_soil_depth_term(double z1_m, double vs30_m_s, const AbrahamsonSilva2008Coefficients& row) {
  const double t = row.period_s;
  // Positive for a site deeper than the median and negative for a shallower one. The 50 m offsets
  // damp the ratio where both depths are small.
  const double den = std::log((z1_m + 50.0) / (as08_median_z1_m(vs30_m_s) + 50.0));
  // Zero at short periods and on rock, otherwise positive and larger for softer sites. At 1 s and
  // 300 m/s it is 0.25 * 1.204 * 1.050 = 0.316. The period is held at 2 s, so longer periods do
  // not raise it further.
  const double e2 =
      t < 0.35 || vs30_m_s > 1000.0 ? 0.0 : -0.25 * std::log(vs30_m_s / 1000.0) * std::log(std::min(t, 2.0) / 0.35);
  double a21 = 0.0;
  if (vs30_m_s < 1000.0) {
    // A site at its median depth would make the quotient below divide by zero. The choice has no
    // visible effect on the result, since a21 is multiplied by den.
    if (std::fabs(den) < 1e-15) {
      a21 = e2;
    } else {
      const double v1_m_s = as08_v1_m_s(t);
      const double num = (row.a10 + AS08_N * row.b) * std::log(std::min(vs30_m_s, v1_m_s) / std::min(v1_m_s, 1000.0));
      // Limits the reduction for shallow soil: where e2 * den would outweigh num, a21 becomes -num
      // / den, so the depth term is exactly -num and the sum stops at 0.
      a21 = num + e2 * den < 0.0 ? -num / den : e2;
    }
  }
  // A second depth effect that starts at 2 s and applies from 200 m, where its logarithm is 0. At
  // 5 s a22 is 0.1875, so a Z1.0 of 400 m adds 0.13.
  const double a22 = t < 2.0 ? 0.0 : 0.0625 * (t - 2.0);
  return a21 * den + (z1_m >= 200.0 ? a22 * std::log(z1_m / 200.0) : 0.0);
}

// Moves from the value at magnitude 5 to the value at magnitude 7.
double as08_by_magnitude(double magnitude, double at_5, double at_7) {
  if (magnitude <= 5.0) return at_5;
  if (magnitude >= 7.0) return at_7;
  // Linear in between: the inferred-Vs30 PGA values 0.59 and 0.47 give 0.53 at magnitude 6.
  return at_5 + (at_7 - at_5) * (magnitude - 5.0) / 2.0;
}

}  // namespace

BooreAtkinson2008::BooreAtkinson2008(const FaultingStyleValue& faulting_style, std::string name)
    : TabulatedGmpe(std::move(name)), faulting_style_(to_faulting_style(faulting_style, UNSUPPORTED_STYLE)) {}

GmpePtr BooreAtkinson2008::from_options(const Json& options) {
  // Each option read below must also be named here, because this list is what the name check
  // receives.
  constexpr std::array<std::string_view, 1> NAMES{"faulting_style"};
  check_option_names(options, NAMES, FACTS.type_name);
  return std::make_shared<const BooreAtkinson2008>(
      faulting_style_option(options, BA08FaultingStyle::UNSPECIFIED, UNSUPPORTED_STYLE));
}

// The PGA row must stay first: evaluate takes front() as PGA and recognises it by address.
std::span<const BooreAtkinson2008Coefficients> BooreAtkinson2008::coefficient_table() noexcept { return BA08; }

LognormalGroundMotion BooreAtkinson2008::evaluate(const GmpeInput& inputs,
                                                  const BooreAtkinson2008Coefficients& row) const {
  const double magnitude = inputs.magnitude();
  // Written as a negated range so that a NaN magnitude is refused too, since comparisons with NaN
  // are false.
  if (!(BA08_MAGNITUDE_MIN <= magnitude && magnitude <= BA08_MAGNITUDE_MAX)) {
    throw ValidationError("Boore & Atkinson (2008) magnitude must be within [5, 8].");
  }
  const double rjb_km = inputs.distance_km();
  // The test is for presence, not value: a rake of 0 counts as given and selects strike-slip, even
  // when the model was built with another style.
  const BA08FaultingStyle style = inputs.rake_degrees() ? style_of_rake(*inputs.rake_degrees()) : faulting_style_;
  const BooreAtkinson2008Coefficients& pga_row = coefficient_table().front();
  // PGA on rock is needed for every period because it drives the nonlinear amplification; it uses
  // the same event, distance and style as the requested row.
  const double rock_pga_ln = rock_mean_ln_g(magnitude, rjb_km, style, pga_row);
  // Compares addresses, not values. For PGA the rock motion already found is reused; a copy of
  // that row would only be computed again with the same result.
  const double rock_ln = &row == &pga_row ? rock_pga_ln : rock_mean_ln_g(magnitude, rjb_km, style, row);
  const double mean_ln_g =
      rock_ln + nonlinear_site_amplification_ln(inputs.vs30_m_s(), std::exp(rock_pga_ln), {row.b_lin, row.b1, row.b2});
  return {mean_ln_g, row.sigma_ln};
}

std::span<const AbrahamsonSilva2008Coefficients> AbrahamsonSilva2008::coefficient_table() noexcept { return AS08; }

LognormalGroundMotion AbrahamsonSilva2008::evaluate(const GmpeInput& inputs,
                                                    const AbrahamsonSilva2008Coefficients& row) const {
  const std::optional<DistanceMeasures>& distances = inputs.distances();
  // Must come before the scenario is filled, which dereferences both the distances and Rx.
  if (!distances || !distances->rx_km()) throw ValidationError("Abrahamson & Silva (2008) requires Rrup, Rjb and Rx.");
  check_required_inputs(FACTS.message_subject, AS08_REQUIRED, inputs);
  const As08Scenario s{.magnitude = inputs.magnitude(),
                       .rrup_km = distances->rupture_km(),
                       .rjb_km = distances->joyner_boore_km(),
                       .rx_km = *distances->rx_km(),
                       .rake_degrees = *inputs.rake_degrees(),
                       .dip_degrees = *inputs.dip_degrees(),
                       .ztor_km = *inputs.ztor_km(),
                       .width_km = *inputs.width_km()};
  const double vs30_m_s = inputs.vs30_m_s();
  const double z1_m = *inputs.z1pt0_m();

  // The rock PGA: the soil-depth term vanishes at 1100 m/s, and the site term is linear there.
  const AbrahamsonSilva2008Coefficients& pga_row = coefficient_table().front();
  const double pga_source_ln = as08_source_terms(s, pga_row);
  // No iteration is needed: 1100 m/s lies above the PGA row's VLIN, so the site term is (0.9445 -
  // 1.18 * 1.186) * ln(1100 / 865.1) = -0.109 whatever PGA is passed.
  const double pga1100_g = std::exp(pga_source_ln + as08_site_term(AS08_VS30_ROCK_M_S, 0.0, pga_row));
  const double source_ln = &row == &pga_row ? pga_source_ln : as08_source_terms(s, row);
  const double mean_ln_g =
      source_ln + as08_site_term(vs30_m_s, pga1100_g, row) + as08_soil_depth_term(z1_m, vs30_m_s, row);

  const bool measured = *inputs.vs30_measured();
  // Within-event deviation without the site amplification's share. The set of coefficients depends
  // on whether Vs30 was measured or inferred. The floor at 0 guards the square root; the table's
  // values all exceed AS08_SIGMA_AMP.
  const auto within_event = [&](const AbrahamsonSilva2008Coefficients& r) {
    const double sigma0 =
        measured ? as08_by_magnitude(s.magnitude, r.s1m, r.s2m) : as08_by_magnitude(s.magnitude, r.s1e, r.s2e);
    return std::sqrt(std::max(0.0, sigma0 * sigma0 - AS08_SIGMA_AMP * AS08_SIGMA_AMP));
  };
  const double sigma_b = within_event(row);
  const double sigma_b_pga = within_event(pga_row);
  const double tau0 = as08_by_magnitude(s.magnitude, row.s3, row.s4);
  const double tau0_pga = as08_by_magnitude(s.magnitude, pga_row.s3, pga_row.s4);
  // The slope of the nonlinear site term with respect to the rock PGA.
  const double d = vs30_m_s < row.vlin_m_s
                       ? -row.b * pga1100_g / (pga1100_g + AS08_C) +
                             row.b * pga1100_g / (pga1100_g + AS08_C * std::pow(vs30_m_s / row.vlin_m_s, AS08_N))
                       : 0.0;
  // With d = 0 this returns the tabulated deviation unchanged. A negative d makes the cross term
  // negative, so nonlinear soil can reduce the scatter; with rho between 0 and 1 the radicand
  // cannot go below 0.
  const double phi_ln = std::sqrt(sigma_b * sigma_b + AS08_SIGMA_AMP * AS08_SIGMA_AMP +
                                  d * d * sigma_b_pga * sigma_b_pga + 2.0 * d * sigma_b * sigma_b_pga * row.rho);
  // For PGA rho is 1, so this is tau0 * |1 + d|: with d = -0.207 and magnitude 5, 0.47 becomes
  // 0.373.
  const double tau_ln = std::sqrt(tau0 * tau0 + d * d * tau0_pga * tau0_pga + 2.0 * d * tau0 * tau0_pga * row.rho);
  // The total deviation is left empty here and the two parts are given instead, unlike the 2008
  // Boore-Atkinson model, which returns only a total.
  return {mean_ln_g, std::nullopt, tau_ln, phi_ln};
}

}  // namespace velmora
