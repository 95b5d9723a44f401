// Akkar, S. and Cagnan, Z. (2010). A local ground-motion predictive model for Turkey, and its
// comparison with other regional and global ground-motion models. Bulletin of the Seismological
// Society of America 100(6), 2978-2995. doi:10.1785/0120090367

#include "velmora/gmpe/national/akkar_cagnan_2010.hpp"

#include <array>
#include <cmath>
#include <memory>
#include <string_view>
#include <utility>

#include "velmora/gmpe/acceleration_units.hpp"
#include "velmora/gmpe/nonlinear_site_amplification.hpp"

namespace velmora {
namespace {

// Rows exactly as published (scripts/coefficient-rows --csv AkkarCagnan2010.COEFFS_AC10.csv, blin
// to b2 from its COEFFS_SOIL_RESPONSE table): period_s, a1 ... a9 (a7 in km), phi, tau (ln), blin,
// b1, b2.
constexpr CoefficientTable AC10{std::array<AkkarCagnanCoefficients, 15>{{
    {0.0, 8.92418, -0.513, -0.695, -0.18555, -1.25594, 0.18105, 7.33617, -0.02125, 0.01851, 0.6527, 0.5163, -0.36,
     -0.64, -0.14},
    {0.03, 8.85984, -0.513, -0.695, -0.17123, -1.25132, 0.18421, 7.46968, -0.0134, 0.03512, 0.6484, 0.5148, -0.33,
     -0.62, -0.11},
    {0.05, 9.05262, -0.513, -0.695, -0.15516, -1.28796, 0.1984, 7.26552, 0.02076, 0.01484, 0.6622, 0.5049, -0.29, -0.64,
     -0.11},
    {0.075, 9.5667, -0.513, -0.695, -0.1384, -1.38817, 0.20246, 8.03646, 0.07311, 0.02492, 0.6849, 0.5144, -0.23, -0.64,
     -0.11},
    {0.1, 9.85606, -0.513, -0.695, -0.11563, -1.43846, 0.21833, 8.84202, 0.11044, -0.0062, 0.7001, 0.5182, -0.25, -0.6,
     -0.13},
    {0.15, 10.43715, -0.513, -0.695, -0.17897, -1.46786, 0.15588, 9.39515, 0.03555, 0.19751, 0.6958, 0.549, -0.28,
     -0.53, -0.18},
    {0.2, 10.63516, -0.513, -0.695, -0.21034, -1.44625, 0.1159, 9.60868, -0.03536, 0.18594, 0.6963, 0.5562, -0.31,
     -0.52, -0.19},
    {0.25, 10.12551, -0.513, -0.695, -0.25565, -1.27388, 0.09426, 7.54353, -0.10685, 0.13574, 0.706, 0.5585, -0.39,
     -0.52, -0.16},
    {0.3, 10.12745, -0.513, -0.695, -0.2702, -1.26899, 0.08352, 8.03144, -0.10685, 0.13574, 0.6718, 0.5735, -0.44,
     -0.52, -0.14},
    {0.4, 9.47855, -0.513, -0.695, -0.30498, -1.09793, 0.06082, 6.24042, -0.11197, 0.16555, 0.6699, 0.5857, -0.5, -0.51,
     -0.1},
    {0.5, 8.95147, -0.513, -0.695, -0.29877, -1.01703, 0.09099, 5.67936, -0.10118, 0.23546, 0.6455, 0.5782, -0.6, -0.5,
     -0.06},
    {0.75, 8.10498, -0.513, -0.695, -0.3349, -0.84365, 0.08647, 4.93842, -0.0456, 0.10993, 0.6463, 0.6168, -0.69, -0.47,
     0.0},
    {1.0, 7.61737, -0.513, -0.695, -0.35366, -0.7584, 0.09623, 4.1259, -0.01936, 0.19729, 0.6485, 0.6407, -0.7, -0.44,
     0.0},
    {1.5, 7.20427, -0.513, -0.695, -0.39858, -0.70134, 0.11219, 3.46535, -0.02618, 0.21977, 0.63, 0.6751, -0.72, -0.4,
     0.0},
    {2.0, 6.70845, -0.513, -0.695, -0.39528, -0.70766, 0.12032, 3.8822, -0.03215, 0.20584, 0.6243, 0.6574, -0.73, -0.38,
     0.0},
}}};

constexpr double MAGNITUDE_HINGE = 6.5;  // c1: a2 scales magnitudes up to it, a3 above

// ln of the rock motion in cm/s2.
double rock_mean_ln_cm_s2(double magnitude, double rjb_km, FaultingStyle style, const AkkarCagnanCoefficients& row) {
  // Negative below the hinge and zero at it, so switching from a2 to a3 causes no jump at 6.5.
  // With the PGA row, M 6.0 gives -0.513 * -0.5 = 0.2565 and M 7.0 gives -0.695 * 0.5 = -0.3475.
  const double dm = magnitude - MAGNITUDE_HINGE;
  const double magnitude_slope = magnitude <= MAGNITUDE_HINGE ? row.a2 : row.a3;
  // Strike-slip is the reference style, and an unspecified style is treated the same way: both add
  // nothing.
  const double style_term = style == FaultingStyle::NORMAL ? row.a8 : style == FaultingStyle::REVERSE ? row.a9 : 0.0;
  // a7_km keeps the logarithm finite at zero distance. For M 6.5, Rjb 0, strike-slip and the PGA
  // row, the sum is 8.92418 - 0.18555 * 4 - 1.25594 * ln(7.33617), about 5.679, or roughly 293
  // cm/s2.
  return row.a1 + magnitude_slope * dm + row.a4 * (8.5 - magnitude) * (8.5 - magnitude) +
         (row.a5 + row.a6 * dm) * std::log(std::sqrt(rjb_km * rjb_km + row.a7_km * row.a7_km)) + style_term;
}

// The braces fill the site coefficients by position, so the order b_lin, b1, b2 must follow that
// struct's declaration.
double site_term(double vs30_m_s, double pga4nl_g, const AkkarCagnanCoefficients& row) {
  return nonlinear_site_amplification_ln(vs30_m_s, pga4nl_g, {row.b_lin, row.b1, row.b2});
}

}  // namespace

// The text or enumerator is converted here, so an unsupported style throws during construction and
// `evaluate` can rely on a valid one.
AkkarCagnan2010::AkkarCagnan2010(const FaultingStyleValue& faulting_style, std::string name)
    : TabulatedGmpe(std::move(name)), faulting_style_(to_faulting_style(faulting_style)) {}

GmpePtr AkkarCagnan2010::from_options(const Json& options) {
  // The option names this model knows; a new constructor option has to be added here as well as
  // read below.
  constexpr std::array<std::string_view, 1> NAMES{"faulting_style"};
  check_option_names(options, NAMES, FACTS.type_name);
  return std::make_shared<const AkkarCagnan2010>(
      faulting_style_option(options, FaultingStyle::STRIKE_SLIP, "Unsupported faulting style."));
}

std::span<const AkkarCagnanCoefficients> AkkarCagnan2010::coefficient_table() noexcept { return AC10; }

// Computes the rock motion for the PGA row and for the requested row, then adds the site term in
// ln units. It does no range check of its own.
LognormalGroundMotion AkkarCagnan2010::evaluate(const GmpeInput& inputs, const AkkarCagnanCoefficients& row) const {
  const double magnitude = inputs.magnitude();
  const double rjb_km = inputs.distance_km();
  // Relies on the table starting with the period 0.0 row; reordering the table would feed another
  // period's motion into the site term.
  const AkkarCagnanCoefficients& pga_row = coefficient_table().front();
  // Needed for every period, because the nonlinear site term depends on the rock PGA and not on
  // the rock motion at the requested period.
  const double rock_pga = rock_mean_ln_cm_s2(magnitude, rjb_km, faulting_style_, pga_row);
  // Compares addresses, not contents: when the requested row is the table's own first row, the
  // value just computed is reused.
  const double rock = &row == &pga_row ? rock_pga : rock_mean_ln_cm_s2(magnitude, rjb_km, faulting_style_, row);
  // Leaves ln space and converts to g, since the site function's thresholds, such as 0.03 and
  // 0.09, are in g. The 293 cm/s2 of the example above becomes about 0.3 g.
  const double pga4nl_g = std::exp(rock_pga) / STANDARD_GRAVITY_CM_S2;
  // Subtracting the logarithm of gravity divides by it, turning ln cm/s2 into ln g. The site
  // coefficients come from the requested row, although the PGA driving them comes from the first.
  const double mean_ln_g = rock - std::log(STANDARD_GRAVITY_CM_S2) + site_term(inputs.vs30_m_s(), pga4nl_g, row);
  // The total sigma is left empty because the two parts are given instead. Tau goes before phi
  // here, the reverse of their order in the row.
  return {mean_ln_g, std::nullopt, row.tau_ln, row.phi_ln};
}

}  // namespace velmora
