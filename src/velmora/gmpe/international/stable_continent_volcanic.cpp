// Toro, G. R., Abrahamson, N. A. and Schneider, J. F. (1997). Model of strong ground motions from
// earthquakes in central and eastern North America: best estimates and uncertainties.
// Seismological Research Letters 68(1), 41-57; with the finite-fault adjustment of Toro (2002).
// doi:10.1785/gssrl.68.1.41
//
// Atkinson, G. M. and Boore, D. M. (2006). Earthquake ground-motion prediction equations for eastern
// North America. Bulletin of the Seismological Society of America 96(6), 2181-2205.
// doi:10.1785/0120050245
//
// Campbell, K. W. (2003). Prediction of strong ground motion using the hybrid empirical method and
// its use in the development of ground-motion (attenuation) relations in eastern North America.
// Bulletin of the Seismological Society of America 93(3), 1012-1033. doi:10.1785/0120020002
//
// Tusa, G. and Langer, H. (2016). Prediction of ground motion parameters for the volcanic area of
// Mount Etna. Journal of Seismology 20(1), 1-42. doi:10.1007/s10950-015-9508-x

#include "velmora/gmpe/international/stable_continent_volcanic.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "velmora/core/errors.hpp"
#include "velmora/gmpe/acceleration_units.hpp"

namespace velmora {
namespace {

using std::numbers::ln10;

// Rows exactly as published (scripts/coefficient-rows --csv ToroEtAl2002.csv): period_s, c1 ... c7,
// m50, m55, m80, r5, r20.
constexpr CoefficientTable TORO02{std::array<ToroEtAl2002Coefficients, 8>{{
    {0.0, 2.2, 0.81, 0.0, 1.27, 1.16, 0.0021, 9.3, 0.55, 0.59, 0.5, 0.54, 0.2},
    {0.03, 4.0, 0.79, 0.0, 1.57, 1.83, 0.0008, 11.1, 0.62, 0.63, 0.5, 0.62, 0.35},
    {0.04, 3.68, 0.8, 0.0, 1.46, 1.77, 0.0013, 10.5, 0.62, 0.63, 0.5, 0.57, 0.29},
    {0.1, 2.37, 0.81, 0.0, 1.1, 1.02, 0.004, 8.3, 0.59, 0.61, 0.5, 0.5, 0.17},
    {0.2, 1.73, 0.84, 0.0, 0.98, 0.66, 0.0042, 7.5, 0.6, 0.64, 0.56, 0.45, 0.12},
    {0.4, 1.07, 1.05, -0.1, 0.93, 0.56, 0.0033, 7.1, 0.63, 0.68, 0.64, 0.45, 0.12},
    {1.0, 0.09, 1.42, -0.2, 0.9, 0.49, 0.0023, 6.8, 0.63, 0.64, 0.67, 0.45, 0.12},
    {2.0, -0.74, 1.86, -0.31, 0.92, 0.46, 0.0017, 6.9, 0.61, 0.62, 0.66, 0.45, 0.12},
}}};

// Rows exactly as published (scripts/coefficient-rows --csv AtkinsonBoore2006.COEFFS_HARD_ROCK.csv
// with its COEFFS_BC table, the published 0.199 s row under 0.2 s, and blin to b2 from
// COEFFS_SOIL_RESPONSE at 0.2 s and, between the periods it gives, linear in ln T): period_s,
// hard-rock c1 ... c10, B/C-boundary c1 ... c10, blin, b1, b2.
constexpr CoefficientTable AB06{std::array<AtkinsonBoore2006Coefficients, 25>{{
    {0.0,
     {0.9069, 0.983, -0.06595, -2.698, 0.1594, -2.795, 0.212, -0.3011, -0.06532, -0.0004484},
     {0.5233, 0.9686, -0.06196, -2.439, 0.1465, -2.335, 0.1912, -0.08695, -0.08285, -0.0006304},
     {-0.36, -0.64, -0.14}},
    {0.025,
     {1.522, 0.9597, -0.06351, -2.813, 0.1458, -3.654, 0.2362, -0.6544, -0.055, -4.848e-05},
     {1.052, 0.903, -0.05768, -2.571, 0.1483, -2.652, 0.2065, -0.4084, -0.05769, -0.0005122},
     {-0.3344966028678679, -0.6244966028678679, -0.11449660286786792}},
    {0.031,
     {1.436, 0.9592, -0.06276, -2.714, 0.14, -3.728, 0.2343, -0.543, -0.06448, -3.23e-05},
     {1.191, 0.8884, -0.05642, -2.577, 0.1451, -2.84, 0.2121, -0.437, -0.05866, -0.0004329},
     {-0.32772041249956674, -0.6188602062497833, -0.11}},
    {0.04,
     {1.264, 0.968, -0.06232, -2.581, 0.1317, -3.644, 0.2276, -0.3506, -0.08126, -0.0001225},
     {1.261, 0.8789, -0.05515, -2.536, 0.1388, -2.994, 0.2158, -0.3908, -0.06746, -0.0003881},
     {-0.31, -0.61, -0.11}},
    {0.05,
     {1.105, 0.9719, -0.06197, -2.466, 0.1276, -3.39, 0.2144, -0.1391, -0.09839, -0.0003167},
     {1.209, 0.883, -0.05441, -2.44, 0.1295, -3.035, 0.2133, -0.2098, -0.08997, -0.0004145},
     {-0.29, -0.64, -0.11}},
    {0.063,
     {0.9109, 0.9802, -0.06208, -2.36, 0.1263, -2.972, 0.191, 0.1069, -0.1173, -0.0005786},
     {1.109, 0.8875, -0.05386, -2.334, 0.1229, -2.881, 0.2007, -0.03189, -0.1069, -0.0005483},
     {-0.24562701553488048, -0.64, -0.11}},
    {0.079,
     {0.6906, 0.9974, -0.06276, -2.262, 0.1246, -2.487, 0.1636, 0.2139, -0.1207, -0.0008469},
     {0.9667, 0.9033, -0.05476, -2.249, 0.1215, -2.53, 0.1775, 0.1001, -0.1147, -0.0007724},
     {-0.23, -0.64, -0.11284989552768199}},
    {0.1,
     {0.4797, 1.017, -0.06404, -2.201, 0.127, -2.007, 0.1326, 0.3371, -0.1266, -0.001047},
     {0.7818, 0.9235, -0.05555, -2.165, 0.1191, -2.097, 0.1483, 0.2847, -0.1319, -0.0009897},
     {-0.25, -0.6, -0.13}},
    {0.125,
     {0.2144, 1.054, -0.06664, -2.154, 0.1295, -1.608, 0.1046, 0.4273, -0.1303, -0.001153},
     {0.5356, 0.9647, -0.05835, -2.11, 0.1205, -1.672, 0.1156, 0.3433, -0.1322, -0.00113},
     {-0.26365881014977427, -0.5545117847753387, -0.14731762029954854}},
    {0.158,
     {-0.1455, 1.123, -0.07143, -2.116, 0.1302, -1.303, 0.08311, 0.5617, -0.1438, -0.001182},
     {0.1194, 1.057, -0.06473, -2.054, 0.119, -1.355, 0.0916, 0.5164, -0.1503, -0.001178},
     {-0.2841513609920937, -0.53, -0.18415136099209373}},
    {0.2,
     {-0.6153, 1.227, -0.07886, -2.087, 0.1312, -1.12, 0.06788, 0.6055, -0.1459, -0.001125},
     {-0.3056, 1.156, -0.07211, -2.038, 0.122, -1.147, 0.07375, 0.5082, -0.143, -0.00114},
     {-0.31, -0.52, -0.19}},
    {0.251,
     {-1.121, 1.342, -0.08722, -2.082, 0.1349, -0.9714, 0.05628, 0.614, -0.1432, -0.001055},
     {-0.8756, 1.293, -0.08193, -2.014, 0.1226, -1.027, 0.06341, 0.5808, -0.1491, -0.001053},
     {-0.3910947748965442, -0.52, -0.15956209004138233}},
    {0.315,
     {-1.721, 1.483, -0.09739, -2.08, 0.1382, -0.8893, 0.04869, 0.6101, -0.1389, -0.0009538},
     {-1.56, 1.455, -0.09312, -1.977, 0.1209, -0.9466, 0.05576, 0.6499, -0.1558, -0.0009552},
     {-0.4507042008695814, -0.5173239497826047, -0.13197184934781395}},
    {0.397,
     {-2.437, 1.649, -0.1084, -2.051, 0.1363, -0.8426, 0.04483, 0.7386, -0.1557, -0.0008509},
     {-2.281, 1.629, -0.1054, -1.967, 0.1227, -0.888, 0.05033, 0.6839, -0.1582, -0.0008587},
     {-0.4985709511055848, -0.51, -0.1007145244472076}},
    {0.5,
     {-3.216, 1.826, -0.1201, -2.018, 0.1344, -0.8134, 0.04437, 0.8839, -0.1751, -0.0007704},
     {-3.007, 1.803, -0.1178, -1.982, 0.1274, -0.8466, 0.04698, 0.667, -0.1546, -0.0007676},
     {-0.6, -0.5, -0.06}},
    {0.629,
     {-3.917, 1.987, -0.1314, -2.045, 0.1419, -0.7818, 0.04297, 0.7878, -0.159, -0.0006948},
     {-3.748, 1.973, -0.1294, -1.997, 0.1313, -0.8417, 0.0482, 0.6772, -0.1557, -0.0006763},
     {-0.666345906194416, -0.4857693958703893, -0.02365409380558401}},
    {0.794,
     {-4.604, 2.132, -0.1406, -2.062, 0.1468, -0.7974, 0.04345, 0.7748, -0.1558, -0.000579},
     {-4.446, 2.119, -0.1387, -2.009, 0.1356, -0.8576, 0.04976, 0.7084, -0.1589, -0.0005751},
     {-0.69, -0.4654451243895554, 0.0}},
    {1.0,
     {-5.272, 2.264, -0.1483, -2.069, 0.1497, -0.8132, 0.04666, 0.8262, -0.1622, -0.0004862},
     {-5.058, 2.233, -0.1454, -2.03, 0.1408, -0.8744, 0.05412, 0.7922, -0.1697, -0.0004886},
     {-0.7, -0.44, 0.0}},
    {1.25,
     {-5.724, 2.324, -0.1505, -2.104, 0.1565, -0.8202, 0.05186, 0.8563, -0.1661, -0.0004329},
     {-5.489, 2.289, -0.1476, -2.081, 0.1501, -0.9, 0.05794, 0.8208, -0.1719, -0.000407},
     {-0.7110067942642642, -0.4179864114714717, 0.0}},
    {1.587,
     {-6.043, 2.342, -0.1496, -2.157, 0.1662, -0.8704, 0.06047, 0.9207, -0.1734, -0.0003748},
     {-5.754, 2.287, -0.145, -2.131, 0.1582, -0.9568, 0.06762, 0.867, -0.1789, -0.0003429},
     {-0.7219598139347233, -0.3960803721305534, 0.0}},
    {2.0,
     {-6.183, 2.302, -0.1442, -2.223, 0.177, -0.937, 0.07067, 0.9518, -0.1768, -0.000322},
     {-5.853, 2.233, -0.1385, -2.195, 0.1688, -1.037, 0.08002, 0.8666, -0.179, -0.000286},
     {-0.73, -0.38, 0.0}},
    {2.5,
     {-6.169, 2.211, -0.1348, -2.299, 0.1898, -0.986, 0.0786, 0.9683, -0.1765, -0.0002823},
     {-5.8, 2.126, -0.1278, -2.257, 0.179, -1.123, 0.09539, 0.8911, -0.1797, -0.0002601},
     {-0.7355033971321321, -0.3579864114714717, 0.0}},
    {3.125,
     {-6.038, 2.08, -0.1221, -2.367, 0.2002, -1.073, 0.0895, 1.002, -0.1803, -0.0002306},
     {-5.59, 1.972, -0.1136, -2.331, 0.1908, -1.204, 0.1099, 0.8449, -0.1723, -0.0002452},
     {-0.7414189968172973, -0.3357430095481083, 0.0}},
    {4.0,
     {-5.791, 1.916, -0.1071, -2.441, 0.2113, -1.162, 0.1018, 1.012, -0.1824, -0.000201},
     {-5.256, 1.787, -0.09785, -2.435, 0.2068, -1.307, 0.121, 0.734, -0.156, -0.0001959},
     {-0.75, -0.31, 0.0}},
    {5.0,
     {-5.408, 1.714, -0.09012, -2.537, 0.2267, -1.268, 0.1162, 0.9792, -0.1767, -0.0001757},
     {-4.852, 1.58, -0.08066, -2.53, 0.2216, -1.426, 0.1361, 0.634, -0.1413, -0.0001608},
     {-0.75, -0.291, 0.0}},
}}};

// Rows exactly as published (scripts/coefficient-rows --csv Campbell2003.csv): period_s, c1 ...
// c13.
constexpr CoefficientTable CAMPBELL03{std::array<Campbell2003Coefficients, 16>{{
    {0.0, 0.0305, 0.633, -0.0427, -1.591, -0.00428, 0.000483, 0.683, 0.416, 1.14, -0.873, 1.03, -0.086, 0.414},
    {0.02, 1.3535, 0.63, -0.0404, -1.787, -0.00388, 0.000497, 1.02, 0.363, 0.851, -0.715, 1.03, -0.086, 0.414},
    {0.03, 1.186, 0.622, -0.0362, -1.691, -0.00367, 0.000501, 0.922, 0.376, 0.759, -0.922, 1.03, -0.086, 0.414},
    {0.05, 0.3736, 0.616, -0.0353, -1.469, -0.00378, 0.0005, 0.63, 0.423, 0.771, -1.239, 1.042, -0.0838, 0.443},
    {0.075, -0.0395, 0.615, -0.0353, -1.383, -0.00421, 0.000486, 0.491, 0.463, 0.955, -1.349, 1.052, -0.0838, 0.453},
    {0.1, -0.1475, 0.613, -0.0353, -1.369, -0.00454, 0.00046, 0.484, 0.467, 1.096, -1.284, 1.059, -0.0838, 0.46},
    {0.15, -0.1901, 0.616, -0.0478, -1.368, -0.00473, 0.000393, 0.461, 0.478, 1.239, -1.079, 1.068, -0.0838, 0.469},
    {0.2, -0.4328, 0.617, -0.0586, -1.32, -0.0046, 0.000337, 0.399, 0.493, 1.25, -0.928, 1.077, -0.0838, 0.478},
    {0.3, -0.6906, 0.609, -0.0786, -1.28, -0.00414, 0.000263, 0.349, 0.502, 1.241, -0.753, 1.081, -0.0838, 0.482},
    {0.5, -0.5907, 0.534, -0.1379, -1.216, -0.00341, 0.000194, 0.318, 0.503, 1.166, -0.606, 1.098, -0.0824, 0.508},
    {0.75, -0.5429, 0.48, -0.1806, -1.184, -0.00288, 0.00016, 0.304, 0.504, 1.11, -0.526, 1.105, -0.0806, 0.528},
    {1.0, -0.6104, 0.451, -0.209, -1.158, -0.00255, 0.000141, 0.299, 0.503, 1.067, -0.482, 1.11, -0.0793, 0.543},
    {1.5, -0.9666, 0.441, -0.2405, -1.135, -0.00213, 0.000119, 0.304, 0.5, 1.029, -0.438, 1.099, -0.0771, 0.547},
    {2.0, -1.4306, 0.459, -0.2552, -1.124, -0.00187, 0.000103, 0.31, 0.499, 1.015, -0.417, 1.093, -0.0758, 0.551},
    {3.0, -2.2331, 0.492, -0.2646, -1.121, -0.00154, 8.4e-05, 0.31, 0.499, 1.014, -0.393, 1.09, -0.0737, 0.562},
    {4.0, -2.7975, 0.507, -0.2738, -1.119, -0.00135, 7.4e-05, 0.294, 0.506, 1.018, -0.386, 1.092, -0.0722, 0.575},
}}};

// Rows exactly as published (scripts/coefficient-rows --csv TusaLanger2016.csv): period_s, a, b1,
// b2, c1, c2, h (km), c3, sA, sB, sD, sigma.
constexpr CoefficientTable TL16{std::array<TusaLanger2016Coefficients, 9>{{
    {0.0, 0.329, 0.105, 0.076, -2.111, 0.039, 1.553, 0.006, 0.0, 0.45, 0.457, 0.394},
    {0.1, 0.8594, 0.0525, 0.079, -2.2258, 0.0066, 1.8689, 0.006867, 0.0, 0.41397, 0.4212, 0.4424},
    {0.2, 1.0619, 0.0418, 0.0804, -2.2684, 0.0194, 2.6969, 0.007245, 0.0, 0.47176, 0.56672, 0.396},
    {0.25, 0.9928, 0.0316, 0.0904, -2.2318, 0.0067, 3.1724, 0.006746, 0.0, 0.47069, 0.51751, 0.3779},
    {0.4, -1.8031, 1.4272, -0.1051, -1.9414, 0.0496, 3.0608, 0.004712, 0.0, 0.49105, 0.54594, 0.3353},
    {0.5, -1.4907, 1.239, -0.0806, -1.9292, 0.1235, 3.3918, 0.004911, 0.0, 0.48505, 0.50924, 0.3401},
    {1.0, -0.6283, 0.3082, 0.0638, -1.5327, 0.2391, 2.7319, 0.0005733, 0.0, 0.46483, 0.40585, 0.3549},
    {1.25, -1.8557, 0.7888, 0.0174, -1.4873, 0.1883, 3.0522, -0.0006545, 0.0, 0.43149, 0.36715, 0.3426},
    {2.0, -4.8586, 1.7503, -0.061, -1.1999, 0.0767, 2.847, -0.004367, 0.0, 0.36832, 0.34906, 0.3567},
}}};

// Toro et al. (2002): the magnitudes at which the magnitude part of the deviation is tabulated, and
// the distances (km) of its distance part.
constexpr double TORO02_M50 = 5.0;
constexpr double TORO02_M55 = 5.5;
constexpr double TORO02_M80 = 8.0;
constexpr double TORO02_R5_KM = 5.0;
constexpr double TORO02_R20_KM = 20.0;

// Atkinson and Boore (2006): the velocity (m/s) from which the hard-rock set applies, the distances
// (km) that bound the distance segments, and the total deviation in log10 units.
constexpr double AB06_HARD_ROCK_VS30_M_S = 2000.0;
constexpr double AB06_R0_KM = 10.0;
constexpr double AB06_R1_KM = 70.0;
constexpr double AB06_R2_KM = 140.0;
constexpr double AB06_SIGMA_LOG10 = 0.3;

// Campbell (2003): the distance breaks (km) and the magnitude from which the deviation is constant.
constexpr double CAMPBELL03_R1_KM = 70.0;
constexpr double CAMPBELL03_R2_KM = 130.0;
constexpr double CAMPBELL03_SIGMA_MAGNITUDE = 7.16;

// Tusa and Langer (2016): the Vs30 bounds of the site classes (m/s) and the reference magnitude.
constexpr double TL16_CLASS_A_M_S = 800.0;
constexpr double TL16_CLASS_B_M_S = 360.0;
constexpr double TL16_CLASS_C_M_S = 180.0;
constexpr double TL16_MREF = 3.6;

double toro02_magnitude_deviation(double magnitude, const ToroEtAl2002Coefficients& row) {
  if (magnitude <= TORO02_M55) {
    return row.m50 + (magnitude - TORO02_M50) * (row.m55 - row.m50) / (TORO02_M55 - TORO02_M50);
  }
  if (magnitude <= TORO02_M80) {
    return row.m55 + (magnitude - TORO02_M55) * (row.m80 - row.m55) / (TORO02_M80 - TORO02_M55);
  }
  return row.m80;
}

double toro02_distance_deviation(double rjb_km, const ToroEtAl2002Coefficients& row) {
  const double fraction = std::clamp((rjb_km - TORO02_R5_KM) / (TORO02_R20_KM - TORO02_R5_KM), 0.0, 1.0);
  return row.r5 + (row.r20 - row.r5) * fraction;
}

// The distance terms of Atkinson and Boore (2006) at a distance already floored at 1 km, shared by
// the B/C PGA and the period's sets: f0 below 10 km, f1 up to 70 km, f2 beyond 140 km.
struct Ab06DistanceTerms {
  double r_km;
  double f0;
  double f1;
  double f2;
};

Ab06DistanceTerms ab06_distance_terms(double r_km) {
  const double log10_r = std::log10(r_km);
  return {.r_km = r_km,
          .f0 = std::max(std::log10(AB06_R0_KM) - log10_r, 0.0),
          .f1 = std::min(log10_r, std::log10(AB06_R1_KM)),
          .f2 = std::max(log10_r - std::log10(AB06_R2_KM), 0.0)};
}

// log10 of the Atkinson and Boore (2006) motion (cm/s^2) of one set.
double ab06_log10_cm_s2(double magnitude, const Ab06DistanceTerms& d, const AtkinsonBoore2006Set& set) {
  return set.c1 + set.c2 * magnitude + set.c3 * magnitude * magnitude + (set.c4 + set.c5 * magnitude) * d.f1 +
         (set.c6 + set.c7 * magnitude) * d.f2 + (set.c8 + set.c9 * magnitude) * d.f0 + set.c10 * d.r_km;
}

double campbell03_far_distance_term(double r_km, const Campbell2003Coefficients& row) {
  if (r_km <= CAMPBELL03_R1_KM) return 0.0;
  const double beyond_r1 = row.c9 * (std::log(r_km) - std::log(CAMPBELL03_R1_KM));
  if (r_km <= CAMPBELL03_R2_KM) return beyond_r1;
  return beyond_r1 + row.c10 * (std::log(r_km) - std::log(CAMPBELL03_R2_KM));
}

// The site-class term; class C (180-360 m/s) has been refused before.
double tl16_site_term(double vs30_m_s, const TusaLanger2016Coefficients& row) {
  if (vs30_m_s >= TL16_CLASS_A_M_S) return row.s_a;
  if (vs30_m_s >= TL16_CLASS_B_M_S) return row.s_b;
  return row.s_d;
}

}  // namespace

std::span<const ToroEtAl2002Coefficients> ToroEtAl2002::coefficient_table() noexcept { return TORO02; }

LognormalGroundMotion ToroEtAl2002::evaluate(const GmpeInput& inputs, const ToroEtAl2002Coefficients& row) const {
  const double magnitude = inputs.magnitude();
  const double rjb_km = inputs.distance_km();
  const double dm = magnitude - 6.0;
  const double finite_fault_km = row.c7 * std::exp(-1.25 + 0.227 * magnitude);
  const double rm_km = std::sqrt(rjb_km * rjb_km + finite_fault_km * finite_fault_km);
  const double mean_ln_g = row.c1 + row.c2 * dm + row.c3 * dm * dm - row.c4 * std::log(rm_km) -
                           (row.c5 - row.c4) * std::max(std::log(rm_km / 100.0), 0.0) - row.c6 * rm_km;
  const double sigma_m = toro02_magnitude_deviation(magnitude, row);
  const double sigma_r = toro02_distance_deviation(rjb_km, row);
  // The epistemic part of the deviation: one line below 1 s (PGA included), another from 1 s up.
  const double sigma_e = row.period_s < 1.0 ? 0.36 + 0.07 * dm : 0.34 + 0.06 * dm;
  return {mean_ln_g, std::sqrt(sigma_m * sigma_m + sigma_r * sigma_r + sigma_e * sigma_e)};
}

std::span<const AtkinsonBoore2006Coefficients> AtkinsonBoore2006::coefficient_table() noexcept { return AB06; }

LognormalGroundMotion AtkinsonBoore2006::evaluate(const GmpeInput& inputs,
                                                  const AtkinsonBoore2006Coefficients& row) const {
  const double magnitude = inputs.magnitude();
  const Ab06DistanceTerms distance = ab06_distance_terms(std::max(inputs.distance_km(), 1.0));
  const double vs30_m_s = inputs.vs30_m_s();
  double log10_y = 0.0;
  if (vs30_m_s >= AB06_HARD_ROCK_VS30_M_S) {
    log10_y = ab06_log10_cm_s2(magnitude, distance, row.hard_rock);
  } else {
    const double bc_pga_g =
        std::pow(10.0, ab06_log10_cm_s2(magnitude, distance, coefficient_table().front().bc_boundary)) * 0.01 /
        STANDARD_GRAVITY_M_S2;
    log10_y = ab06_log10_cm_s2(magnitude, distance, row.bc_boundary) +
              nonlinear_site_amplification_ln(vs30_m_s, bc_pga_g, row.site) / ln10;
  }
  return {std::log(std::pow(10.0, log10_y) * 0.01 / STANDARD_GRAVITY_M_S2), AB06_SIGMA_LOG10 * ln10};
}

std::span<const Campbell2003Coefficients> Campbell2003::coefficient_table() noexcept { return CAMPBELL03; }

LognormalGroundMotion Campbell2003::evaluate(const GmpeInput& inputs, const Campbell2003Coefficients& row) const {
  const double magnitude = inputs.magnitude();
  const double r_km = std::max(inputs.distance_km(), 0.0);
  const double near_source_km = row.c7 * std::exp(row.c8 * magnitude);
  const double big_r_km = std::sqrt(r_km * r_km + near_source_km * near_source_km);
  const double mean_ln_g = row.c1 + row.c2 * magnitude + row.c3 * (8.5 - magnitude) * (8.5 - magnitude) +
                           row.c4 * std::log(big_r_km) + (row.c5 + row.c6 * magnitude) * r_km +
                           campbell03_far_distance_term(r_km, row);
  const double sigma_ln = magnitude < CAMPBELL03_SIGMA_MAGNITUDE ? row.c11 + row.c12 * magnitude : row.c13;
  return {mean_ln_g, sigma_ln};
}

std::span<const TusaLanger2016Coefficients> TusaLanger2016::coefficient_table() noexcept { return TL16; }

LognormalGroundMotion TusaLanger2016::evaluate(const GmpeInput& inputs, const TusaLanger2016Coefficients& row) const {
  const double vs30_m_s = inputs.vs30_m_s();
  if (TL16_CLASS_C_M_S <= vs30_m_s && vs30_m_s < TL16_CLASS_B_M_S) {
    throw ValidationError("Tusa & Langer (2016) does not define site class C (Vs30 180-360 m/s).");
  }
  const double magnitude = inputs.magnitude();
  const double rhypo_km = inputs.distance_km();
  const double r_km = std::sqrt(rhypo_km * rhypo_km + row.h_km * row.h_km);
  const double log10_y = row.a + row.b1 * magnitude + row.b2 * magnitude * magnitude +
                         (row.c1 + row.c2 * (magnitude - TL16_MREF)) * std::log10(r_km) + row.c3 * (r_km - 1.0) +
                         tl16_site_term(vs30_m_s, row);
  return {ln_g_from_log10_cm_s2(log10_y), row.sigma * ln10};
}

}  // namespace velmora
