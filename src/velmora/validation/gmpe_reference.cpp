/*
 * Evaluates three published ground-motion equations directly from small coefficient tables and
 * returns each result as a mean in ln(g) with a sigma in ln units. Two of them look up their row
 * by exact period, while the third has its PGA coefficients written into the formula. The
 * Akkar-Cagnan path computes rock motion first and uses its PGA to drive the soil term. Nothing
 * here keeps mutable state.
 */
#include "velmora/validation/gmpe_reference.hpp"

#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "velmora/core/format.hpp"
#include "velmora/gmpe/acceleration_units.hpp"

namespace velmora {
namespace {

// Values are matched to the struct's fields by position, so reordering the fields would silently
// shift the coefficients.
constexpr std::array<GulkanKalkanReferenceRow, 5> GULKAN_KALKAN_ROWS{{
    {0.0, -0.682, 0.253, 0.036, -0.562, -0.297, 1381.0, 4.48, 0.562},
    {0.1, -0.139, 0.2, -0.003, -0.553, -0.167, 1063.0, 3.76, 0.621},
    {0.3, 0.296, 0.471, -0.14, -0.642, -0.346, 2149.0, 6.11, 0.54},
    {1.0, -1.112, 0.904, -0.169, -0.443, -0.2, 1391.0, 6.63, 0.756},
    {2.0, -1.452, 1.02, -0.079, -0.612, -0.019, 1787.0, 9.78, 0.895},
}};

constexpr std::array<AkkarCagnanReferenceRow, 5> AKKAR_CAGNAN_ROWS{{
    {0.0, 8.92418, -0.513, -0.695, -0.18555, -1.25594, 0.18105, 7.33617, -0.02125, 0.01851, 0.6527, 0.5163},
    {0.03, 8.85984, -0.513, -0.695, -0.17123, -1.25132, 0.18421, 7.46968, -0.0134, 0.03512, 0.6484, 0.5148},
    {0.2, 10.63516, -0.513, -0.695, -0.21034, -1.44625, 0.1159, 9.60868, -0.03536, 0.18594, 0.6963, 0.5562},
    {1.0, 7.61737, -0.513, -0.695, -0.35366, -0.7584, 0.09623, 4.1259, -0.01936, 0.19729, 0.6485, 0.6407},
    {2.0, 6.70845, -0.513, -0.695, -0.39528, -0.70766, 0.12032, 3.8822, -0.03215, 0.20584, 0.6243, 0.6574},
}};

// The periods must match those of AKKAR_CAGNAN_ROWS, because one request looks up both tables.
constexpr std::array<AkkarCagnanSiteReferenceRow, 5> AKKAR_CAGNAN_SITE_ROWS{{
    {0.0, -0.36, -0.64, -0.14},
    {0.03, -0.33, -0.62, -0.11},
    {0.2, -0.31, -0.52, -0.19},
    {1.0, -0.7, -0.44, 0.0},
    {2.0, -0.73, -0.38, 0.0},
}};

// The row published for exactly this period.
template <typename Row, std::size_t N>
const Row& row_of(const std::array<Row, N>& rows, double period_s) {
  // Exact comparison works for periods written as the same literals as in the table; a computed
  // 0.1 + 0.2 would not find the row for 0.3.
  for (const Row& row : rows) {
    if (row.period_s == period_s) return row;
  }
  throw std::out_of_range("No reference coefficients for period " + format_general(period_s) + " s.");
}

// Rock motion of the Akkar-Cagnan equation, ln(cm/s2).
double akkar_cagnan_rock_ln_cm_s2(double magnitude, double rjb_km, FaultingStyle style,
                                  const AkkarCagnanReferenceRow& c) {
  const double delta_m = magnitude - 6.5;
  // Strike-slip and unspecified styles leave both flags at zero and so get no style term.
  const double f_n = style == FaultingStyle::NORMAL ? 1.0 : 0.0;
  const double f_r = style == FaultingStyle::REVERSE ? 1.0 : 0.0;
  // The slope changes at magnitude 6.5, where both branches are zero, so there is no jump.
  // Magnitude 7.0 gives a3 * 0.5.
  const double magnitude_term = magnitude <= 6.5 ? c.a2 * delta_m : c.a3 * delta_m;
  // a7 keeps the logarithm finite at zero distance, where the root reduces to a7 itself.
  return c.a1 + magnitude_term + c.a4 * std::pow(8.5 - magnitude, 2) +
         (c.a5 + c.a6 * delta_m) * std::log(std::sqrt(std::pow(rjb_km, 2) + std::pow(c.a7, 2))) + c.a8 * f_n +
         c.a9 * f_r;
}

double akkar_cagnan_site_term(double vs30_m_s, double pga4nl_g, const AkkarCagnanSiteReferenceRow& s) {
  // b_nl runs from b1 at 180 m/s through b2 at 300 to zero at 760, linear in ln(vs30).
  // Neighbouring branches agree at each limit, and from 760 up it stays zero.
  double b_nl = 0.0;
  if (vs30_m_s <= 180.0) {
    b_nl = s.b1;
  } else if (vs30_m_s <= 300.0) {
    b_nl = (s.b1 - s.b2) * std::log(vs30_m_s / 300.0) / std::log(180.0 / 300.0) + s.b2;
  } else if (vs30_m_s < 760.0) {
    b_nl = s.b2 * std::log(vs30_m_s / 760.0) / std::log(300.0 / 760.0);
  }
  double f_nl = 0.0;
  if (pga4nl_g <= 0.03) {
    f_nl = b_nl * std::log(0.6);
  } else if (pga4nl_g <= 0.09) {
    // A cubic in x = ln(pga / 0.03) joins the flat part to the logarithmic part. At 0.03 it starts
    // at b_nl * ln(0.6) with zero slope; at 0.09 it reaches b_nl * (ln(0.6) + ln(1.5)) = b_nl *
    // ln(0.9) with slope b_nl, just as the last branch begins.
    const double delta_x = std::log(3.0);
    const double delta_y = b_nl * std::log(1.5);
    const double c = (3.0 * delta_y - b_nl * delta_x) / std::pow(delta_x, 2);
    const double d = -(2.0 * delta_y - b_nl * delta_x) / std::pow(delta_x, 3);
    const double x = std::log(pga4nl_g / 0.03);
    f_nl = b_nl * std::log(0.6) + c * std::pow(x, 2) + d * std::pow(x, 3);
  } else {
    f_nl = b_nl * std::log(pga4nl_g / 0.1);
  }
  return s.b_lin * std::log(vs30_m_s / 760.0) + f_nl;
}

}  // namespace

ReferenceMotion kayabali_beyaz_2011_reference(double magnitude, double epicentral_km) {
  // Magnitude 5 at 10 km gives 3.084 + 0.693 - 1.47 * log10(36.3), about 1.484. The return
  // converts log10 to ln, then cm/s2 to g.
  const double log10_pga_cm_s2 = 3.084 + 0.02773 * std::pow(magnitude, 2) - 1.47 * std::log10(epicentral_km + 26.3);
  return {log10_pga_cm_s2 * std::numbers::ln10 - std::log(STANDARD_GRAVITY_CM_S2), 0.707};
}

ReferenceMotion gulkan_kalkan_2002_reference(double magnitude, double distance_km, double vs30_m_s, double period_s) {
  const GulkanKalkanReferenceRow& c = row_of(GULKAN_KALKAN_ROWS, period_s);
  // The magnitude terms vanish at 6.0 and the site term at vs30 = v_a; h keeps the distance
  // logarithm finite at zero distance.
  const double mean_ln_g = c.b1 + c.b2 * (magnitude - 6.0) + c.b3 * std::pow(magnitude - 6.0, 2) +
                           c.b5 * std::log(std::sqrt(std::pow(distance_km, 2) + std::pow(c.h, 2))) +
                           c.b_v * std::log(vs30_m_s / c.v_a);
  return {mean_ln_g, c.sigma};
}

ReferenceMotion akkar_cagnan_2010_reference(double magnitude, double rjb_km, double vs30_m_s, double period_s,
                                            FaultingStyle style) {
  const AkkarCagnanReferenceRow& c = row_of(AKKAR_CAGNAN_ROWS, period_s);
  const AkkarCagnanSiteReferenceRow& s = row_of(AKKAR_CAGNAN_SITE_ROWS, period_s);
  // Always taken from the period-0 row, whatever period is asked for, and converted to g because
  // the site term's limits of 0.03 and 0.09 are in g.
  const double pga4nl_g =
      std::exp(akkar_cagnan_rock_ln_cm_s2(magnitude, rjb_km, style, row_of(AKKAR_CAGNAN_ROWS, 0.0))) /
      STANDARD_GRAVITY_CM_S2;
  const double mean_ln_g = akkar_cagnan_rock_ln_cm_s2(magnitude, rjb_km, style, c) - std::log(STANDARD_GRAVITY_CM_S2) +
                           akkar_cagnan_site_term(vs30_m_s, pga4nl_g, s);
  // The two sigmas combine as a root sum of squares: 0.6527 and 0.5163 give about 0.832 for PGA.
  return {mean_ln_g, std::hypot(c.phi, c.tau)};
}

// The span views a table with static storage, so it stays valid for the whole program.
std::span<const GulkanKalkanReferenceRow> gulkan_kalkan_2002_reference_rows() noexcept { return GULKAN_KALKAN_ROWS; }

std::span<const AkkarCagnanReferenceRow> akkar_cagnan_2010_reference_rows() noexcept { return AKKAR_CAGNAN_ROWS; }

std::span<const AkkarCagnanSiteReferenceRow> akkar_cagnan_2010_site_reference_rows() noexcept {
  return AKKAR_CAGNAN_SITE_ROWS;
}

}  // namespace velmora
