// Boore, D. M. and Atkinson, G. M. (2008). Ground-motion prediction equations for the average
// horizontal component of PGA, PGV, and 5%-damped PSA at spectral periods between 0.01 s and
// 10.0 s. Earthquake Spectra 24(1), 99-138. doi:10.1193/1.2830434

#include "velmora/gmpe/international/nga_west1.hpp"

#include <array>
#include <cmath>
#include <memory>
#include <string_view>
#include <utility>

#include "velmora/core/errors.hpp"
#include "velmora/gmpe/nonlinear_site_amplification.hpp"

namespace velmora {
namespace {

// Rows exactly as published (scripts/coefficient-rows): period_s, c1, c2, c3, h (km), e1 ... e7,
// mh, sigma, blin, b1, b2.
constexpr CoefficientTable BA08{std::array<BooreAtkinson2008Coefficients, 2>{{
    {0.0, -0.6605, 0.1197, -0.01151, 1.35, -0.53804, -0.5035, -0.75472, -0.5097, 0.28805, -0.10164, 0.0, 6.75, 0.564,
     -0.36, -0.64, -0.14},
    {0.5, -0.6914, 0.0608, -0.0054, 2.32, 0.18957, 0.19878, 0.00967, 0.26337, 0.76837, -0.09054, 0.0, 6.75, 0.615, -0.6,
     -0.5, -0.06},
}}};

constexpr std::string_view UNSUPPORTED_STYLE = "Unsupported Boore-Atkinson faulting style.";
constexpr double BA08_MREF = 4.5;
constexpr double BA08_MAGNITUDE_MIN = 5.0;
constexpr double BA08_MAGNITUDE_MAX = 8.0;

// The event's style from its rake: reverse and normal within 60 degrees of pure dip-slip (the
// bounds excluded), strike-slip otherwise.
BA08FaultingStyle style_of_rake(double rake_degrees) {
  if (30.0 < rake_degrees && rake_degrees < 150.0) return BA08FaultingStyle::REVERSE;
  if (-150.0 < rake_degrees && rake_degrees < -30.0) return BA08FaultingStyle::NORMAL;
  return BA08FaultingStyle::STRIKE_SLIP;
}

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
  const double dm = magnitude - row.mh;
  const double magnitude_term =
      intercept(style, row) + (magnitude <= row.mh ? row.e5 * dm + row.e6 * dm * dm : row.e7 * dm);
  const double r_km = std::sqrt(rjb_km * rjb_km + row.h_km * row.h_km);
  return magnitude_term + (row.c1 + row.c2 * (magnitude - BA08_MREF)) * std::log(r_km) + row.c3 * (r_km - 1.0);
}

}  // namespace

BooreAtkinson2008::BooreAtkinson2008(const FaultingStyleValue& faulting_style, std::string name)
    : TabulatedGmpe(std::move(name)), faulting_style_(to_faulting_style(faulting_style, UNSUPPORTED_STYLE)) {}

GmpePtr BooreAtkinson2008::from_options(const Json& options) {
  constexpr std::array<std::string_view, 1> NAMES{"faulting_style"};
  check_option_names(options, NAMES, FACTS.type_name);
  return std::make_shared<const BooreAtkinson2008>(
      faulting_style_option(options, BA08FaultingStyle::UNSPECIFIED, UNSUPPORTED_STYLE));
}

std::span<const BooreAtkinson2008Coefficients> BooreAtkinson2008::coefficient_table() noexcept { return BA08; }

LognormalGroundMotion BooreAtkinson2008::evaluate(const GmpeInput& inputs,
                                                  const BooreAtkinson2008Coefficients& row) const {
  const double magnitude = inputs.magnitude();
  if (!(BA08_MAGNITUDE_MIN <= magnitude && magnitude <= BA08_MAGNITUDE_MAX)) {
    throw ValidationError("Boore & Atkinson (2008) magnitude must be within [5, 8].");
  }
  const double rjb_km = inputs.distance_km();
  const BA08FaultingStyle style = inputs.rake_degrees() ? style_of_rake(*inputs.rake_degrees()) : faulting_style_;
  const BooreAtkinson2008Coefficients& pga_row = coefficient_table().front();
  const double rock_pga_ln = rock_mean_ln_g(magnitude, rjb_km, style, pga_row);
  const double rock_ln = &row == &pga_row ? rock_pga_ln : rock_mean_ln_g(magnitude, rjb_km, style, row);
  const double mean_ln_g =
      rock_ln + nonlinear_site_amplification_ln(inputs.vs30_m_s(), std::exp(rock_pga_ln), {row.b_lin, row.b1, row.b2});
  return {mean_ln_g, row.sigma_ln};
}

}  // namespace velmora
