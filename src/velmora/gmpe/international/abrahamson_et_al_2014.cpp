// Abrahamson, N. A., Silva, W. J. and Kamai, R. (2014). Summary of the ASK14 ground motion relation
// for active crustal regions. Earthquake Spectra 30(3), 1025-1055. doi:10.1193/070913EQS198M

#include "velmora/gmpe/international/abrahamson_et_al_2014.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "velmora/core/errors.hpp"

namespace velmora {
namespace {

// Rows exactly as published (scripts/coefficient-rows --csv AbrahamsonEtAl2014.csv): period_s, m1,
// vlin (m/s), b, c, c4 (km), a1 ... a8, a10 ... a13, a15, a17, a43 ... a46, s1e, s2e, s3, s4, s1m,
// s2m.
constexpr CoefficientTable ASK14{std::array<AbrahamsonEtAl2014Coefficients, 23>{{
    {0.0, 6.75, 660.0, -1.47, 2.4,     4.5, 0.587, -0.79, 0.275, -0.1,  -0.41, 2.154, 0.0,  -0.015, 1.735,
     0.0, -0.1, 0.6,   1.1,   -0.0072, 0.1, 0.05,  0.0,   -0.05, 0.754, 0.52,  0.47,  0.36, 0.741,  0.501},
    {0.01, 6.75, 660.0, -1.47, 2.4,     4.5, 0.587, -0.79, 0.275, -0.1,  -0.41, 2.154, 0.0,  -0.015, 1.735,
     0.0,  -0.1, 0.6,   1.1,   -0.0072, 0.1, 0.05,  0.0,   -0.05, 0.754, 0.52,  0.47,  0.36, 0.741,  0.501},
    {0.02, 6.75, 680.0, -1.46, 2.4,     4.5, 0.598, -0.79, 0.275, -0.1, -0.41, 2.146, 0.0,  -0.015, 1.718,
     0.0,  -0.1, 0.6,   1.1,   -0.0073, 0.1, 0.05,  0.0,   -0.05, 0.76, 0.52,  0.47,  0.36, 0.747,  0.501},
    {0.03, 6.75, 770.0, -1.39, 2.4,     4.5, 0.602, -0.79, 0.275, -0.1,  -0.41, 2.157, 0.0,  -0.015, 1.615,
     0.0,  -0.1, 0.6,   1.1,   -0.0075, 0.1, 0.05,  0.0,   -0.05, 0.781, 0.52,  0.47,  0.36, 0.769,  0.501},
    {0.05, 6.75, 915.0, -1.22, 2.4,    4.5, 0.707, -0.79, 0.275, -0.1, -0.41, 2.085, 0.0,  -0.015, 1.358,
     0.0,  -0.1, 0.6,   1.1,   -0.008, 0.1, 0.05,  0.0,   -0.05, 0.81, 0.53,  0.47,  0.36, 0.798,  0.512},
    {0.075, 6.75, 960.0, -1.15, 2.4,     4.5, 0.973, -0.79, 0.275, -0.1, -0.41, 2.029, 0.0,  -0.015, 1.258,
     0.0,   -0.1, 0.6,   1.1,   -0.0089, 0.1, 0.05,  0.0,   -0.05, 0.81, 0.54,  0.47,  0.36, 0.798,  0.522},
    {0.1, 6.75, 910.0, -1.23, 2.4,     4.5, 1.169, -0.79, 0.275, -0.1, -0.41, 2.041, 0.0,  -0.015, 1.31,
     0.0, -0.1, 0.6,   1.1,   -0.0095, 0.1, 0.05,  0.0,   -0.05, 0.81, 0.55,  0.47,  0.36, 0.795,  0.527},
    {0.15, 6.75, 740.0, -1.59, 2.4,     4.5, 1.442, -0.79, 0.275, -0.1,  -0.41, 2.121, 0.0,  -0.022, 1.66,
     0.0,  -0.1, 0.6,   1.1,   -0.0095, 0.1, 0.05,  0.0,   -0.05, 0.801, 0.56,  0.47,  0.36, 0.773,  0.519},
    {0.2, 6.75, 590.0, -2.01, 2.4,     4.5, 1.637, -0.79, 0.275, -0.1,  -0.41, 2.224, 0.0,  -0.03, 2.22,
     0.0, -0.1, 0.6,   1.1,   -0.0086, 0.1, 0.05,  0.0,   -0.03, 0.789, 0.565, 0.47,  0.36, 0.753, 0.514},
    {0.25, 6.75, 495.0, -2.41, 2.4,     4.5, 1.701, -0.79, 0.275, -0.1, -0.41, 2.312, 0.0,  -0.038, 2.77,
     0.0,  -0.1, 0.6,   1.1,   -0.0074, 0.1, 0.05,  0.0,   0.0,   0.77, 0.57,  0.47,  0.36, 0.729,  0.513},
    {0.3, 6.75, 430.0, -2.76, 2.4,     4.5, 1.712, -0.79, 0.275, -0.1, -0.41, 2.338, 0.0,  -0.045, 3.25,
     0.0, -0.1, 0.6,   1.03,  -0.0064, 0.1, 0.05,  0.03,  0.03,  0.74, 0.58,  0.47,  0.36, 0.693,  0.519},
    {0.4, 6.75, 360.0, -3.28, 2.4,     4.5, 1.662, -0.79, 0.275, -0.1,  -0.41, 2.469, 0.0,  -0.055, 3.99,
     0.0, -0.1, 0.58,  0.92,  -0.0043, 0.1, 0.07,  0.06,  0.06,  0.699, 0.59,  0.47,  0.36, 0.644,  0.524},
    {0.5, 6.75, 340.0, -3.6, 2.4,     4.5, 1.571, -0.79, 0.275, -0.1,  -0.41, 2.559, 0.0,  -0.065, 4.45,
     0.0, -0.1, 0.56,  0.84, -0.0032, 0.1, 0.1,   0.1,   0.09,  0.676, 0.6,   0.47,  0.36, 0.616,  0.532},
    {0.75, 6.75, 330.0, -3.8, 2.4,     4.5,  1.299, -0.79, 0.275, -0.1,  -0.41, 2.682, 0.0,  -0.095, 4.75,
     0.0,  -0.1, 0.53,  0.68, -0.0025, 0.14, 0.14,  0.14,  0.13,  0.631, 0.615, 0.47,  0.36, 0.566,  0.548},
    {1.0, 6.75, 330.0, -3.5, 2.4,     4.5,  1.043, -0.79, 0.275, -0.1,  -0.41, 2.763, 0.0,  -0.11, 4.3,
     0.0, -0.1, 0.5,   0.57, -0.0025, 0.17, 0.17,  0.17,  0.14,  0.609, 0.63,  0.47,  0.36, 0.541, 0.565},
    {1.5, 6.75, 330.0, -2.4, 2.4,     4.5,  0.665, -0.79, 0.275, -0.1,  -0.41, 2.836, 0.0,  -0.124, 2.6,
     0.0, -0.1, 0.42,  0.42, -0.0022, 0.22, 0.21,  0.2,   0.16,  0.578, 0.64,  0.47,  0.36, 0.506,  0.576},
    {2.0, 6.75, 330.0, -1.0, 2.4,     4.5,  0.329, -0.79, 0.275, -0.1,  -0.41, 2.897, 0.0,  -0.138, 0.55,
     0.0, -0.1, 0.35,  0.31, -0.0019, 0.26, 0.25,  0.22,  0.16,  0.555, 0.65,  0.47,  0.36, 0.48,   0.587},
    {3.0, 6.82, 330.0, 0.0,  2.4,     4.5,  -0.06, -0.79, 0.275, -0.1,  -0.41, 2.906, 0.0,  -0.172, -0.95,
     0.0, -0.1, 0.2,   0.16, -0.0015, 0.34, 0.3,   0.23,  0.16,  0.548, 0.64,  0.47,  0.36, 0.472,  0.576},
    {4.0, 6.92, 330.0, 0.0,  2.4,    4.5,  -0.299, -0.79, 0.275, -0.1,  -0.41, 2.889, 0.0,  -0.197, -0.95,
     0.0, -0.1, 0.0,   0.05, -0.001, 0.41, 0.32,   0.23,  0.14,  0.527, 0.63,  0.47,  0.36, 0.447,  0.565},
    {5.0, 7.0,  330.0, 0.0,   2.4,    4.5,  -0.562, -0.765, 0.275, -0.1,  -0.41, 2.898, 0.0,  -0.218, -0.93,
     0.0, -0.1, 0.0,   -0.04, -0.001, 0.51, 0.32,   0.22,   0.13,  0.505, 0.63,  0.47,  0.36, 0.425,  0.568},
    {6.0, 7.06, 330.0, 0.0,   2.4,    4.5,  -0.875, -0.711, 0.275, -0.1,  -0.41, 2.896, 0.0,  -0.235, -0.91,
     0.0, -0.2, 0.0,   -0.11, -0.001, 0.55, 0.32,   0.2,    0.1,   0.477, 0.63,  0.47,  0.36, 0.395,  0.571},
    {7.5, 7.15, 330.0, 0.0,   2.4,    4.5,  -1.303, -0.634, 0.275, -0.1,  -0.41, 2.87, 0.0,  -0.255, -0.87,
     0.0, -0.2, 0.0,   -0.19, -0.001, 0.49, 0.28,   0.17,   0.09,  0.457, 0.63,  0.47, 0.36, 0.378,  0.575},
    {10.0, 7.25, 330.0, 0.0,  2.4,    4.5,  -1.928, -0.529, 0.275, -0.1,  -0.41, 2.843, 0.0,  -0.285, -0.8,
     0.0,  -0.2, 0.0,   -0.3, -0.001, 0.42, 0.22,   0.14,   0.08,  0.429, 0.63,  0.47,  0.36, 0.359,  0.585},
}}};

// The site term's curvature exponent; the magnitude below which the small-magnitude scaling a6, a7
// applies; the rock Vs30 (m/s) of the reference motion.
constexpr double N = 1.5;
constexpr double M2 = 5.0;
constexpr double VS30_ROCK_M_S = 1180.0;

constexpr double DEG = std::numbers::pi / 180.0;

// The rupture and the site as the equations read them: magnitude, distances in km, angles in degrees.
struct Scenario {
  double magnitude;
  double rrup_km;
  // Positive over the hanging wall; zero or less switches the hanging-wall term off.
  double rx_km;
  double ry0_km;
  double rake_degrees;
  double dip_degrees;
  double ztor_km;
  double width_km;
};

// Magnitude and distance scaling in three branches that meet without a step: the a4 and a5 terms
// vanish at m1, the a6 and a7 terms at M2.
double base_term(const Scenario& s, const AbrahamsonEtAl2014Coefficients& row) {
  const double m = s.magnitude;
  // The saturation distance shrinks from c4 at M 5 to 1 km at M 4; with c4 = 4.5, M 4.5 gives 4.5
  // - 3.5 * 0.5 = 2.75 km. It never reaches zero, so the logarithm below stays finite at zero
  // rupture distance.
  const double c4m = m > M2 ? row.c4_km : m < M2 - 1.0 ? 1.0 : row.c4_km - (row.c4_km - 1.0) * (M2 - m);
  const double ln_r = std::log(std::sqrt(s.rrup_km * s.rrup_km + c4m * c4m));
  const double common = row.a1 + row.a17 * s.rrup_km;
  if (m >= row.m1) {
    return common + row.a5 * (m - row.m1) + row.a8 * (8.5 - m) * (8.5 - m) + (row.a2 + row.a3 * (m - row.m1)) * ln_r;
  }
  if (m >= M2) {
    return common + row.a4 * (m - row.m1) + row.a8 * (8.5 - m) * (8.5 - m) + (row.a2 + row.a3 * (m - row.m1)) * ln_r;
  }
  // Below M2 the a4, a8 and a3 parts stay frozen at their M 5 values, and a6 and a7 alone carry
  // the remaining magnitude dependence.
  return common + row.a4 * (M2 - row.m1) + row.a8 * (8.5 - M2) * (8.5 - M2) + row.a6 * (m - M2) +
         row.a7 * (m - M2) * (m - M2) + (row.a2 + row.a3 * (M2 - row.m1)) * ln_r;
}

// Reverse and normal faulting, tapered in over magnitudes 4 to 5.
double style_term(const Scenario& s, const AbrahamsonEtAl2014Coefficients& row) {
  // M 4.5 gives 0.5; M 4 and below give 0, M 5 and above give 1.
  const double taper = std::min(std::max(s.magnitude - 4.0, 0.0), 1.0);
  // The bounds are exclusive, so a rake of exactly 30 or 150 counts as strike-slip. The a11 column
  // is zero in every row, so reverse faulting currently adds nothing.
  if (30.0 < s.rake_degrees && s.rake_degrees < 150.0) return row.a11 * taper;
  if (-150.0 < s.rake_degrees && s.rake_degrees < -30.0) return row.a12 * taper;
  return 0.0;
}

// Zero on the footwall and for vertical ruptures; over the hanging wall the product of the dip,
// magnitude, Rx, top-depth and Ry0 tapers.
double hanging_wall_term(const Scenario& s, const AbrahamsonEtAl2014Coefficients& row) {
  // Every taper below assumes a positive Rx and a dipping rupture.
  if (s.rx_km <= 0.0 || s.dip_degrees == 90.0) return 0.0;
  // Both branches give 4/3 at a dip of 30; a dip of 45 gives 1, and the factor falls towards 0 as
  // the dip nears 90.
  const double t1 = s.dip_degrees <= 30.0 ? 4.0 / 3.0 : (90.0 - s.dip_degrees) / 45.0;
  const double dm = s.magnitude - 6.5;
  // Continuous at both ends: M 5.5 gives 1 - 0.2 - 0.8 = 0 and M 6.5 gives 1. M 6 gives 0.7, and
  // above 6.5 the growth is linear, so M 7.5 gives 1.2.
  const double t2 = s.magnitude <= 5.5 ? 0.0 : s.magnitude > 6.5 ? 1.0 + 0.2 * dm : 1.0 + 0.2 * dm - 0.8 * dm * dm;
  // The horizontal projection of the rupture width: 20 km at a dip of 60 spans 10 km, which puts
  // the outer end of the taper at 30 km.
  const double r1_km = s.width_km * std::cos(s.dip_degrees * DEG);
  const double r2_km = 3.0 * r1_km;
  double t3 = 0.0;
  // A rupture of zero width has no projection to divide by, so t3 stays zero and cancels the whole
  // term.
  if (r1_km > 1e-15) {
    const double x = s.rx_km / r1_km;
    if (s.rx_km < r1_km) {
      // Rises from 0.25 above the top edge to 1 at r1; with r1 = 10 km, Rx = 5 km gives 0.8125.
      t3 = 0.25 + 1.5 * x - 0.75 * x * x;
    } else if (s.rx_km <= r2_km) {
      // Falls linearly from 1 at r1 to 0 at three times r1; with r1 = 10 km, Rx = 20 km gives 0.5.
      // Farther out t3 keeps its initial zero.
      t3 = 1.0 - (s.rx_km - r1_km) / (r2_km - r1_km);
    }
  }
  const double t4 = s.ztor_km <= 10.0 ? 1.0 - s.ztor_km * s.ztor_km / 100.0 : 0.0;
  // Distance along strike past a line that fans out at 20 degrees from the rupture's end. At Rx =
  // 10 km the line lies at about 3.64 km, and the effect fades to nothing over the next 5 km.
  const double beyond_km = s.ry0_km - s.rx_km * std::tan(20.0 * DEG);
  const double t5 = beyond_km <= 0.0 ? 1.0 : beyond_km < 5.0 ? 1.0 - beyond_km / 5.0 : 0.0;
  return row.a13 * t1 * t2 * t3 * t4 * t5;
}

// The terms that do not depend on the site.
double source_terms(const Scenario& s, const AbrahamsonEtAl2014Coefficients& row) {
  // The top-depth term grows linearly and is capped at 20 km: a depth of 10 km adds half of a15.
  return base_term(s, row) + style_term(s, row) + hanging_wall_term(s, row) + row.a15 * std::min(s.ztor_km / 20.0, 1.0);
}

// The site term at Vs30 `vs30_m_s` under the rock motion `sa1180_g`.
double site_term(double vs30_m_s, double sa1180_g, const AbrahamsonEtAl2014Coefficients& row) {
  const double t = row.period_s;
  // Vs30 above this cap brings no further change. The cap falls with period, from 1500 m/s at 0.5
  // s to about 1177 at 1 s and 800 from 3 s. The PGA row, with period 0, takes the first branch
  // and so never reaches the logarithm of the period.
  const double v1_m_s = t <= 0.5 ? 1500.0 : t < 3.0 ? std::exp(-0.35 * std::log(t / 0.5) + std::log(1500.0)) : 800.0;
  const double ln_r = std::log(std::min(vs30_m_s, v1_m_s) / row.vlin_m_s);
  // The linear branch ignores the rock motion. At Vs30 equal to vlin both branches give zero, so
  // the term has no step there.
  if (vs30_m_s >= row.vlin_m_s) return (row.a10 + row.b * N) * ln_r;
  // As the rock motion tends to zero this approaches the linear expression; stronger shaking moves
  // it away from that, which is the soil's nonlinear response.
  return row.a10 * ln_r - row.b * std::log(sa1180_g + row.c) + row.b * std::log(sa1180_g + row.c * std::exp(N * ln_r));
}

// The model's reference Z1.0 (km) of a Vs30.
double z1_reference_km(double vs30_m_s) {
  const double v2 = vs30_m_s * vs30_m_s;
  // The exponential yields metres, hence the division: a Vs30 of 760 m/s gives about 48 m, or
  // 0.048 km.
  return std::exp(-1.9175 * std::log((v2 * v2 + 138458410000.0) / 3559478570000.0)) / 1000.0;
}

// The basin coefficient: piecewise linear in Vs30 between the knots, constant beyond them.
double basin_coefficient(double vs30_m_s, const AbrahamsonEtAl2014Coefficients& row) {
  const std::array<double, 7> knots_m_s{0.0, 150.0, 250.0, 400.0, 700.0, 1000.0, 6000.0};
  // Paired with the knots by index, so both arrays must change together. The repeated end values
  // produce the constant stretches.
  const std::array<double, 7> values{row.a43, row.a43, row.a44, row.a45, row.a46, row.a46, row.a46};
  const double v = std::clamp(vs30_m_s, knots_m_s.front(), knots_m_s.back());
  // Finds the segment whose upper knot is the first not below v. Starting at 1 keeps i - 1 valid,
  // and the size check stops at the last knot. A Vs30 of 325 lands between 250 and 400 with
  // fraction 0.5, which in the PGA row gives 0.025, midway between a44 and a45.
  std::size_t i = 1;
  while (i + 1 < knots_m_s.size() && knots_m_s[i] < v) ++i;
  const double fraction = (v - knots_m_s[i - 1]) / (knots_m_s[i] - knots_m_s[i - 1]);
  return values[i - 1] + fraction * (values[i] - values[i - 1]);
}

// The magnitude-dependent deviations tauA (M 5 to 7) and phiA (M 4 to 6) of a row.
double tau_a(double magnitude, const AbrahamsonEtAl2014Coefficients& row) {
  if (magnitude < 5.0) return row.s3;
  if (magnitude >= 7.0) return row.s4;
  // M 6 in the PGA row gives 0.47 - 0.055 = 0.415.
  return row.s3 + (row.s4 - row.s3) / 2.0 * (magnitude - 5.0);
}

// Takes the two deviations rather than the row, so that one interpolation serves both the
// estimated and the measured Vs30 columns.
double phi_a(double magnitude, double s1, double s2) {
  if (magnitude < 4.0) return s1;
  if (magnitude >= 6.0) return s2;
  return s1 + (s2 - s1) / 2.0 * (magnitude - 4.0);
}

}  // namespace

// The span views a table with static storage, so it stays valid for the whole run.
std::span<const AbrahamsonEtAl2014Coefficients> AbrahamsonEtAl2014::coefficient_table() noexcept { return ASK14; }

// Works in natural logarithms of g. The source terms come first, then the motion on reference
// rock, which in turn drives the nonlinear site response and the reduction of both deviations.
LognormalGroundMotion AbrahamsonEtAl2014::evaluate(const GmpeInput& inputs,
                                                   const AbrahamsonEtAl2014Coefficients& row) const {
  const std::optional<DistanceMeasures>& distances = inputs.distances();
  if (!distances || !distances->rx_km() || !distances->ry0_km()) {
    throw ValidationError("Abrahamson et al. (2014) requires Rrup, Rjb, Rx, and Ry0 distance measures.");
  }
  // Rake, dip, top depth and width must be present by now: they are dereferenced directly, and
  // only the distances are tested above.
  const Scenario s{.magnitude = inputs.magnitude(),
                   .rrup_km = distances->rupture_km(),
                   .rx_km = *distances->rx_km(),
                   .ry0_km = *distances->ry0_km(),
                   .rake_degrees = *inputs.rake_degrees(),
                   .dip_degrees = *inputs.dip_degrees(),
                   .ztor_km = *inputs.ztor_km(),
                   .width_km = *inputs.width_km()};
  const double vs30_m_s = inputs.vs30_m_s();

  const double source_ln = source_terms(s, row);
  // The rock Vs30 lies above the vlin of every row (960 m/s at most), so the linear branch applies
  // and the 0.0 passed as rock motion is never read. This breaks the circle of a site term that
  // needs the rock motion to compute the rock motion.
  const double sa1180_g = std::exp(source_ln + site_term(VS30_ROCK_M_S, 0.0, row));
  // An absent Z1.0 is the reference depth itself: the basin term is exactly zero.
  const double basin = inputs.z1pt0_m()
                           ? basin_coefficient(vs30_m_s, row) *
                                 std::log((*inputs.z1pt0_m() / 1000.0 + 0.01) / (z1_reference_km(vs30_m_s) + 0.01))
                           : 0.0;
  // The basin term enters only here, not in the rock motion. Its 0.01 km offset keeps the
  // logarithm finite for a Z1.0 of zero.
  const double mean_ln_g = source_ln + site_term(vs30_m_s, sa1180_g, row) + basin;

  // The slope of the nonlinear site term with respect to the rock motion, at the site's own Vs30.
  const double d =
      vs30_m_s >= row.vlin_m_s
          ? 0.0
          : row.b * sa1180_g *
                (-1.0 / (sa1180_g + row.c) + 1.0 / (sa1180_g + row.c * std::pow(vs30_m_s / row.vlin_m_s, N)));
  // On soft soil d is zero or negative, because b is never positive: nonlinear response damps the
  // variability of the rock motion. The absolute value keeps tau non-negative, as the result type
  // demands.
  const double tau_ln = std::fabs(tau_a(s.magnitude, row) * (1.0 + d));
  // An unstated Vs30 origin counts as estimated and selects the s1e and s2e columns.
  const bool measured = inputs.vs30_measured().value_or(false);
  const double phi_a_ln = measured ? phi_a(s.magnitude, row.s1m, row.s2m) : phi_a(s.magnitude, row.s1e, row.s2e);
  // The share of phi due to site amplification, held at 0.4 at most. The factor 0.99 keeps it
  // below phi_a when phi_a is small, leaving a positive remainder for the next line.
  const double phi_amp = std::min(0.4, 0.99 * phi_a_ln);
  const double phi_b_squared = std::max(phi_a_ln * phi_a_ln - phi_amp * phi_amp, 0.0);
  // Only the rock-motion part scales with 1 + d; the amplification part does not. With phi_a =
  // 0.637 the parts squared are 0.2458 and 0.16: d = 0 gives back 0.637, d = -0.2 gives about
  // 0.563.
  const double phi_ln = std::sqrt(phi_b_squared * (1.0 + d) * (1.0 + d) + phi_amp * phi_amp);
  // No total sigma is passed, so the result type derives it as the hypotenuse of tau and phi: 0.47
  // and 0.637 give about 0.792.
  return {mean_ln_g, std::nullopt, tau_ln, phi_ln};
}

}  // namespace velmora
