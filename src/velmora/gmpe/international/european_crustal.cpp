// Akkar, S. and Bommer, J. J. (2010). Empirical equations for the prediction of PGA, PGV, and
// spectral accelerations in Europe, the Mediterranean region, and the Middle East. Seismological
// Research Letters 81(2), 195-206. doi:10.1785/gssrl.81.2.195
//
// Akkar, S., Sandikkaya, M. A. and Bommer, J. J. (2014). Empirical ground-motion models for point-
// and extended-source crustal earthquake scenarios in Europe and the Middle East. Bulletin of
// Earthquake Engineering 12(1), 359-387. doi:10.1007/s10518-013-9461-4
//
// Bindi, D., Massa, M., Luzi, L., Ameri, G., Pacor, F., Puglia, R. and Augliera, P. (2014).
// Pan-European ground-motion prediction equations for the average horizontal component of PGA, PGV,
// and 5 %-damped PSA at spectral periods up to 3.0 s using the RESORCE dataset. Bulletin of
// Earthquake Engineering 12(1), 391-430. doi:10.1007/s10518-013-9525-5
//
// Lanzano, G., Luzi, L., Pacor, F., Felicetta, C., Puglia, R., Sgobba, S. and D'Amico, M. (2019). A
// revised ground-motion prediction model for shallow crustal earthquakes in Italy. Bulletin of the
// Seismological Society of America 109(2), 525-540. doi:10.1785/0120180210
//
// Cauzzi, C. and Faccioli, E. (2008). Broadband (0.05 to 20 s) prediction of displacement response
// spectra based on worldwide digital records. Journal of Seismology 12(4), 453-475.
// doi:10.1007/s10950-008-9098-y
//
// Kotha, S. R., Weatherill, G., Bindi, D. and Cotton, F. (2020). A regionally-adaptable
// ground-motion model for shallow crustal earthquakes in Europe. Bulletin of Earthquake Engineering
// 18, 4091-4125. doi:10.1007/s10518-020-00869-1

#include "velmora/gmpe/international/european_crustal.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "velmora/gmpe/acceleration_units.hpp"

namespace velmora {
namespace {

using std::numbers::ln10;

// Rows exactly as published (scripts/coefficient-rows): period_s, b1 ... b5, b6 (km), b7 ... b10,
// sigma1, tau.
constexpr CoefficientTable AB10{std::array<AkkarBommer2010Coefficients, 6>{{
    {0.0, 1.43525, 0.74866, -0.0652, -2.7295, 0.25139, 7.74959, 0.0832, 0.00766, -0.05823, 0.07087, 0.2611, 0.1056},
    {0.1, 2.11994, 0.75179, -0.07448, -3.10538, 0.30253, 8.21405, 0.02667, -0.00062, -0.04906, 0.0791, 0.2728, 0.1167},
    {0.2, 0.92065, 0.96815, -0.07903, -2.49264, 0.2179, 8.21914, 0.06557, 0.02105, -0.02098, 0.08438, 0.2821, 0.1081},
    {0.5, -2.76925, 1.83268, -0.13202, -2.12969, 0.16877, 7.17423, 0.25944, 0.13562, -0.04283, 0.08579, 0.3078, 0.1163},
    {1.0, -6.17066, 2.58558, -0.17938, -1.80717, 0.13599, 4.97596, 0.36619, 0.19519, -0.02269, 0.02121, 0.2895, 0.1483},
    {2.0, -7.50404, 2.71004, -0.1713, -1.44395, 0.06602, 7.26059, 0.33298, 0.15839, -0.02258, -0.00486, 0.2835, 0.1657},
}}};

// Rows exactly as published (scripts/coefficient-rows): period_s, a1 ... a5, a6 (km), a7, a8, a9,
// b1, b2, phi, tau.
constexpr CoefficientTable ASB14{std::array<AkkarSandikkayaBommer2014Coefficients, 6>{{
    {0.0, 1.85329, 0.0029, -0.02807, -1.23452, 0.2529, 7.5, -0.5096, -0.1091, 0.0937, -0.41997, -0.28846, 0.6201,
     0.3501},
    {0.1, 2.85412, 0.0029, -0.00925, -1.38182, 0.2529, 7.5, -0.5096, -0.0749, 0.0761, -0.27064, -0.29293, 0.667,
     0.4067},
    {0.2, 2.73872, 0.0029, -0.03462, -1.28877, 0.2529, 7.5, -0.5096, 0.0, 0.0493, -0.65315, -0.44644, 0.6645, 0.3842},
    {0.5, 1.67127, 0.0029, -0.0949, -1.01909, 0.2529, 7.5, -0.5096, 0.0, 0.0271, -0.94614, -0.37408, 0.6512, 0.4021},
    {1.0, 0.52349, 0.0029, -0.14345, -0.81838, 0.2529, 7.5, -0.5096, 0.0, 0.0, -1.01331, -0.28702, 0.6787, 0.3943},
    {2.0, -0.42891, 0.0029, -0.19029, -0.72033, 0.2529, 7.5, -0.5096, 0.0, -0.009, -0.91007, -0.17336, 0.7254, 0.3717},
}}};

// Rows exactly as published (scripts/coefficient-rows): period_s, e1, c1, c2, h (km), c3, b1, b2,
// b3, gamma, sofN, sofR, sofS, tau, phi.
constexpr CoefficientTable BINDI14{std::array<BindiEtAl2014RjbCoefficients, 6>{{
    {0.0, 3.32819, -1.2398, 0.21732, 5.26486, 0.00118624, -0.0855045, -0.0925639, 0.0, -0.301899, -0.0397695, 0.0775253,
     -0.0377558, 0.149977, 0.282398},
    {0.1, 3.68638, -1.28178, 0.219406, 6.12146, 0.00211443, -0.11355, -0.0753325, 0.0, -0.173237, -0.0380528, 0.0847103,
     -0.0466585, 0.169691, 0.301967},
    {0.2, 3.68262, -1.10301, 0.133154, 5.31998, 0.00242089, 0.0100857, -0.105184, 0.150461, -0.291228, -0.0326537,
     0.0759769, -0.0433232, 0.150055, 0.300109},
    {0.5, 3.40554, -1.05767, 0.112197, 4.43205, 0.000788528, 0.0883189, -0.164108, 0.15475, -0.596196, -0.0174194,
     0.0602826, -0.0428632, 0.18082, 0.289957},
    {1.0, 3.12474, -1.0527, 0.103471, 4.41613, 0.0, 0.306569, -0.147558, 0.0928373, -0.826584, 0.0263071, 0.0186043,
     -0.0449111, 0.195026, 0.297907},
    {2.0, 2.60171, -0.979215, 0.163344, 4.58186, 0.0, 0.331747, -0.148282, 0.0, -0.769243, 0.00553545, 0.0198566,
     -0.025392, 0.164958, 0.329916},
}}};

// Rows exactly as published (scripts/coefficient-rows): period_s, a, b1, b2, c1, c2, c3, k, f1, f2,
// tau, phi_a, phi_b, Mh, Mref, h (km).
constexpr CoefficientTable LANZANO19{std::array<LanzanoEtAl2019RjbCoefficients, 6>{{
    {0.0, 3.421046409, 0.19395409, -0.021982777, 0.287149291, -1.405635476, -0.002911264, -0.39457597, 0.085983743,
     0.010500239, 0.155987833, 0.220581579, 0.200099141, 5.5, 5.323972714, 6.923742944},
    {0.1, 3.804216981, 0.136010968, -0.069220333, 0.290860172, -1.401662752, -0.004300578, -0.268674388, 0.114782454,
     0.024826935, 0.178747872, 0.263745845, 0.211396158, 5.5, 5.379704457, 7.274255576},
    {0.2, 3.544107685, 0.35614778, 0.093492275, 0.198357568, -1.280908575, -0.004512227, -0.376813964, 0.094213006,
     0.011664018, 0.161161328, 0.249359375, 0.208519927, 5.5, 4.801642244, 6.127399588},
    {0.5, 3.360850467, 0.559515875, 0.200209148, 0.144588955, -1.357763194, -0.001821429, -0.61750213, 0.064333658,
     0.004934471, 0.129255315, 0.210148637, 0.202137846, 5.8, 4.306171827, 6.082763315},
    {1.0, 2.932956282, 0.716256926, 0.299208561, 0.133022152, -1.3581003, -0.000348128, -0.701038078, 0.018783609,
     -0.002683827, 0.149879988, 0.209974067, 0.195270635, 5.8, 4.006876496, 5.426534761},
    {2.0, 2.406017679, 0.777734812, 0.319950908, 0.168479315, -1.328265515, 0.0, -0.747200144, -0.011136997,
     -0.037530039, 0.153344626, 0.211226209, 0.185543006, 5.8, 4.217477014, 5.391098752},
}}};

// Rows exactly as published (scripts/coefficient-rows): period_s, a1, a2, aN, aR, aS, a3, aB, aC,
// aD, sigma.
constexpr CoefficientTable CF08{std::array<CauzziFaccioli2008Coefficients, 6>{{
    {0.0, -1.296, 0.556, -0.06, 0.094, -0.013, -1.582, 0.22, 0.304, 0.332, 0.341},
    {0.1, -1.9083649, 0.4879421, -0.0893446, 0.1273364, -0.014194, -1.7141846, 0.2191124, 0.2180647, 0.1599583,
     0.369882},
    {0.2, -2.1855097, 0.5575823, -0.0410869, 0.1014822, -0.0242622, -1.5157781, 0.2795653, 0.4209394, 0.3950845,
     0.3735782},
    {0.5, -2.5409604, 0.6736385, -0.0050996, 0.0283795, -0.009562, -1.3894703, 0.1855959, 0.4482634, 0.6360733,
     0.3585923},
    {1.0, -2.8634011, 0.7772102, 0.0201847, -0.0026251, -0.0063816, -1.3692034, 0.1464775, 0.406613, 0.6863604,
     0.3558715},
    {2.0, -3.1421699, 0.8685196, -0.0344938, 0.00957, 0.0088897, -1.3693361, 0.0834894, 0.2950648, 0.4603763,
     0.3298747},
}}};

// Rows exactly as published (scripts/coefficient-rows): period_s, e1, b1, b2, b3, c1, c2, c3,
// phi_a, tau, phi_b.
constexpr CoefficientTable KOTHA20{std::array<KothaEtAl2020Coefficients, 6>{{
    {0.0, 3.93782347219377, 2.0657316710144, 0.304988012209292, 0.444773874960317, -1.49787542346412, 0.281241474631338,
     -0.609876182476899, 0.606771946180224, 0.441761487685862, 0.467151252053241},
    {0.1, 4.60722959404894, 1.90125096928647, 0.298805051330753, 0.393002352641809, -1.54339428982169,
     0.284939573977668, -0.744270750619733, 0.663309669119995, 0.458382304191096, 0.496152397155402},
    {0.2, 4.81847463780069, 1.97006598187863, 0.2187228833232, 0.469713318293785, -1.30697558633587, 0.182653319480423,
     -0.773372802995208, 0.643585009231006, 0.464006126996261, 0.494075956910651},
    {0.5, 4.23507897753587, 2.35399193121686, 0.218088423514177, 0.658541873692286, -1.17726165949601,
     0.102697814618672, -0.519413341065942, 0.624993564560933, 0.428500398327627, 0.46316502713289},
    {1.0, 3.36982044793917, 2.74249776483975, 0.256784133033388, 0.896648260528882, -1.12443352348542,
     0.0854384622609198, -0.317465939881623, 0.638429444564638, 0.444086895369946, 0.426703815544157},
    {2.0, 2.24716354703519, 3.11067747935049, 0.32677452769555, 1.13247922121806, -1.16620971948721, 0.116299030093171,
     -0.140731664063789, 0.647763389017009, 0.476577198889343, 0.396502973620567},
}}};

// Akkar, Sandikkaya and Bommer (2014): hinge magnitude; reference and limiting velocities (m/s);
// the constants of the nonlinear site term (g, and the exponent).
constexpr double ASB14_MAGNITUDE_HINGE = 6.75;
constexpr double ASB14_VREF_M_S = 750.0;
constexpr double ASB14_VCON_M_S = 1000.0;
constexpr double ASB14_C_G = 2.5;
constexpr double ASB14_N = 3.2;

// Bindi et al. (2014): reference and hinge magnitudes, reference distance (km) and velocity (m/s).
constexpr double BINDI14_MREF = 5.5;
constexpr double BINDI14_MH = 6.75;
constexpr double BINDI14_RREF_KM = 1.0;
constexpr double BINDI14_VREF_M_S = 800.0;

// Lanzano et al. (2019): reference velocity and the velocity above which Vs30 is no longer read
// (m/s).
constexpr double LANZANO19_VREF_M_S = 800.0;
constexpr double LANZANO19_VS30_CAP_M_S = 1500.0;

// Cauzzi and Faccioli (2008): the distance floor (km).
constexpr double CF08_DISTANCE_FLOOR_KM = 15.0;

// Kotha et al. (2020): reference and hinge magnitudes, reference distance (km).
constexpr double KOTHA20_MREF = 4.5;
constexpr double KOTHA20_MH = 5.7;
constexpr double KOTHA20_RREF_KM = 30.0;

// ln of the Akkar, Sandikkaya and Bommer (2014) motion on 750 m/s rock (g).
double asb14_reference_ln_g(double magnitude, double rjb_km, double rake_degrees,
                            const AkkarSandikkayaBommer2014Coefficients& row) {
  const double dm = magnitude - ASB14_MAGNITUDE_HINGE;
  const double normal = -135.0 < rake_degrees && rake_degrees < -45.0 ? 1.0 : 0.0;
  const double reverse = 45.0 < rake_degrees && rake_degrees < 135.0 ? 1.0 : 0.0;
  return row.a1 + (magnitude <= ASB14_MAGNITUDE_HINGE ? row.a2 : row.a7) * dm +
         row.a3 * (8.5 - magnitude) * (8.5 - magnitude) +
         (row.a4 + row.a5 * dm) * std::log(std::sqrt(rjb_km * rjb_km + row.a6_km * row.a6_km)) + row.a8 * normal +
         row.a9 * reverse;
}

double asb14_site_term(double vs30_m_s, double rock_pga_g, const AkkarSandikkayaBommer2014Coefficients& row) {
  if (vs30_m_s < ASB14_VREF_M_S) {
    const double v = vs30_m_s / ASB14_VREF_M_S;
    const double v_n = std::pow(v, ASB14_N);
    return row.b1 * std::log(v) + row.b2 * std::log((rock_pga_g + ASB14_C_G * v_n) / ((rock_pga_g + ASB14_C_G) * v_n));
  }
  return row.b1 * std::log(std::min(vs30_m_s, ASB14_VCON_M_S) / ASB14_VREF_M_S);
}

// Cauzzi and Faccioli (2008): the style term of the rake and the site-class term of Vs30.
double cf08_style_term(double rake_degrees, const CauzziFaccioli2008Coefficients& row) {
  if (-120.0 < rake_degrees && rake_degrees <= -60.0) return row.a_n;
  if (30.0 < rake_degrees && rake_degrees <= 150.0) return row.a_r;
  return row.a_s;
}

double cf08_site_term(double vs30_m_s, const CauzziFaccioli2008Coefficients& row) {
  if (vs30_m_s >= 800.0) return 0.0;
  if (vs30_m_s >= 360.0) return row.a_b;
  if (vs30_m_s >= 180.0) return row.a_c;
  return row.a_d;
}

// Kotha et al. (2020): the pseudo-depth (km) of a hypocentre depth.
double kotha20_pseudo_depth_km(double hypocentral_depth_km) {
  if (hypocentral_depth_km <= 10.0) return 4.0;
  if (hypocentral_depth_km > 20.0) return 12.0;
  return 8.0;
}

}  // namespace

std::span<const AkkarBommer2010Coefficients> AkkarBommer2010::coefficient_table() noexcept { return AB10; }

LognormalGroundMotion AkkarBommer2010::evaluate(const GmpeInput& inputs, const AkkarBommer2010Coefficients& row) const {
  const double magnitude = inputs.magnitude();
  const double rjb_km = inputs.distance_km();
  const double rake_degrees = *inputs.rake_degrees();
  const double vs30_m_s = inputs.vs30_m_s();
  const double soft_soil = vs30_m_s < 360.0 ? 1.0 : 0.0;
  const double stiff_soil = 360.0 <= vs30_m_s && vs30_m_s <= 750.0 ? 1.0 : 0.0;
  const double normal = -135.0 <= rake_degrees && rake_degrees <= -45.0 ? 1.0 : 0.0;
  const double reverse = 45.0 <= rake_degrees && rake_degrees <= 135.0 ? 1.0 : 0.0;
  const double log10_y =
      row.b1 + row.b2 * magnitude + row.b3 * magnitude * magnitude +
      (row.b4 + row.b5 * magnitude) * std::log10(std::sqrt(rjb_km * rjb_km + row.b6_km * row.b6_km)) +
      row.b7 * soft_soil + row.b8 * stiff_soil + row.b9 * normal + row.b10 * reverse;
  return {ln_g_from_log10_cm_s2(log10_y), std::nullopt, row.tau * ln10, row.sigma1 * ln10};
}

std::span<const AkkarSandikkayaBommer2014Coefficients> AkkarSandikkayaBommer2014::coefficient_table() noexcept {
  return ASB14;
}

LognormalGroundMotion AkkarSandikkayaBommer2014::evaluate(const GmpeInput& inputs,
                                                          const AkkarSandikkayaBommer2014Coefficients& row) const {
  const double magnitude = inputs.magnitude();
  const double rjb_km = inputs.distance_km();
  const double rake_degrees = *inputs.rake_degrees();
  const AkkarSandikkayaBommer2014Coefficients& pga_row = coefficient_table().front();
  const double rock_pga_ln = asb14_reference_ln_g(magnitude, rjb_km, rake_degrees, pga_row);
  const double rock_ln = &row == &pga_row ? rock_pga_ln : asb14_reference_ln_g(magnitude, rjb_km, rake_degrees, row);
  return {rock_ln + asb14_site_term(inputs.vs30_m_s(), std::exp(rock_pga_ln), row), std::nullopt, row.tau, row.phi};
}

std::span<const BindiEtAl2014RjbCoefficients> BindiEtAl2014Rjb::coefficient_table() noexcept { return BINDI14; }

LognormalGroundMotion BindiEtAl2014Rjb::evaluate(const GmpeInput& inputs,
                                                 const BindiEtAl2014RjbCoefficients& row) const {
  const double magnitude = inputs.magnitude();
  const double rjb_km = inputs.distance_km();
  const double rake_degrees = *inputs.rake_degrees();
  const double dm = magnitude - BINDI14_MH;
  const double magnitude_term = row.e1 + (magnitude < BINDI14_MH ? row.b1 * dm + row.b2 * dm * dm : row.b3 * dm);
  const double r_km = std::sqrt(rjb_km * rjb_km + row.h_km * row.h_km);
  const double distance_term = (row.c1 + row.c2 * (magnitude - BINDI14_MREF)) * std::log10(r_km / BINDI14_RREF_KM) -
                               row.c3 * (r_km - BINDI14_RREF_KM);
  const double site_term = row.gamma * std::log10(inputs.vs30_m_s() / BINDI14_VREF_M_S);
  double style_term = row.sof_s;
  if (30.0 < rake_degrees && rake_degrees < 150.0) {
    style_term = row.sof_r;
  } else if (-150.0 < rake_degrees && rake_degrees < -30.0) {
    style_term = row.sof_n;
  }
  return {ln_g_from_log10_cm_s2(magnitude_term + distance_term + site_term + style_term), std::nullopt, row.tau * ln10,
          row.phi * ln10};
}

std::span<const LanzanoEtAl2019RjbCoefficients> LanzanoEtAl2019Rjb::coefficient_table() noexcept { return LANZANO19; }

LognormalGroundMotion LanzanoEtAl2019Rjb::evaluate(const GmpeInput& inputs,
                                                   const LanzanoEtAl2019RjbCoefficients& row) const {
  const double magnitude = inputs.magnitude();
  const double rjb_km = inputs.distance_km();
  const double rake_degrees = *inputs.rake_degrees();
  const double magnitude_term = row.a + (magnitude <= row.mh ? row.b1 : row.b2) * (magnitude - row.mh);
  const double r_km = std::sqrt(rjb_km * rjb_km + row.h_km * row.h_km);
  const double distance_term = (row.c1 * (magnitude - row.mref) + row.c2) * std::log10(r_km) + row.c3 * r_km;
  const double site_term = row.k * std::log10(std::min(inputs.vs30_m_s(), LANZANO19_VS30_CAP_M_S) / LANZANO19_VREF_M_S);
  double style_term = 0.0;  // normal faulting
  if (std::fabs(rake_degrees) <= 30.0 || std::fabs(rake_degrees) >= 150.0) {
    style_term = row.f1;
  } else if (30.0 < rake_degrees && rake_degrees < 150.0) {
    style_term = row.f2;
  }
  return {ln_g_from_log10_cm_s2(magnitude_term + distance_term + site_term + style_term), std::nullopt, row.tau * ln10,
          std::hypot(row.phi_a, row.phi_b) * ln10};
}

std::span<const CauzziFaccioli2008Coefficients> CauzziFaccioli2008::coefficient_table() noexcept { return CF08; }

LognormalGroundMotion CauzziFaccioli2008::evaluate(const GmpeInput& inputs,
                                                   const CauzziFaccioli2008Coefficients& row) const {
  const double r_km = std::max(inputs.distance_km(), CF08_DISTANCE_FLOOR_KM);
  const double log10_y = row.a1 + row.a2 * inputs.magnitude() + row.a3 * std::log10(r_km) +
                         cf08_site_term(inputs.vs30_m_s(), row) + cf08_style_term(*inputs.rake_degrees(), row);
  const double sigma_ln = row.sigma * ln10;
  if (row.period_s == 0.0) return {ln_g_from_log10_m_s2(log10_y), sigma_ln};
  // SA rows give the displacement spectrum in cm: pseudo-acceleration is (2 pi / T)^2 times it.
  const double angular_frequency = 2.0 * std::numbers::pi / row.period_s;
  return {std::log(std::pow(10.0, log10_y) * (angular_frequency * angular_frequency) * 0.01 / STANDARD_GRAVITY_M_S2),
          sigma_ln};
}

std::span<const KothaEtAl2020Coefficients> KothaEtAl2020::coefficient_table() noexcept { return KOTHA20; }

LognormalGroundMotion KothaEtAl2020::evaluate(const GmpeInput& inputs, const KothaEtAl2020Coefficients& row) const {
  const double magnitude = inputs.magnitude();
  const double rjb_km = inputs.distance_km();
  const double dm = magnitude - KOTHA20_MH;
  const double magnitude_term = row.e1 + (magnitude <= KOTHA20_MH ? row.b1 * dm + row.b2 * dm * dm : row.b3 * dm);
  const double h_km = kotha20_pseudo_depth_km(*inputs.hypocentral_depth_km());
  const double r_km = std::sqrt(rjb_km * rjb_km + h_km * h_km);
  const double rref_km = std::sqrt(KOTHA20_RREF_KM * KOTHA20_RREF_KM + h_km * h_km);
  const double distance_term =
      (row.c1 + row.c2 * (magnitude - KOTHA20_MREF)) * std::log(r_km / rref_km) + row.c3 * (r_km - rref_km) / 100.0;
  return {magnitude_term + distance_term - std::log(STANDARD_GRAVITY_CM_S2), std::nullopt, row.tau,
          std::hypot(row.phi_a, row.phi_b)};
}

}  // namespace velmora
