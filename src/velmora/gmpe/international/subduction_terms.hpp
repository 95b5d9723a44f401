#pragma once

// Terms shared by the Abrahamson subduction families (BC Hydro 2015, its 2018 Cascadia update and
// Abrahamson & Gulerce 2020): the magnitude and distance scaling with its near-source saturation,
// and the site response that grows nonlinear with the rock PGA below the velocity vlin, with what
// that response does to the standard deviations.

#include "velmora/gmpe/model_facts.hpp"

namespace velmora::subduction {

// The hypocentre depth, read by every intraslab model and by Youngs et al. (1997).
inline constexpr RequiredInput DEPTH_REQUIRED[] = {RequiredInput::HYPOCENTRAL_DEPTH};

// The site terms read Vs30 up to this velocity (m/s).
inline constexpr double VS30_CAP_M_S = 1000.0;

// Depths beyond this act as this depth in every intraslab depth term (km).
inline constexpr double INTRASLAB_DEPTH_CAP_KM = 120.0;

// The shift of the intraslab offset forms (AG20 and the 2018 Cascadia models):
// offset + slope (min(H, 120) - 50), H the hypocentre depth in km.
double intraslab_offset_shift(double offset, double slope_per_km, double depth_km) noexcept;

// The additions of an intraslab offset form at one period (0.0 is PGA): the offset and its slope per
// km of hypocentre depth. They are documented at fewer periods than the interface model's table has,
// so an offset form offers only these periods.
struct IntraslabOffsetRow {
  double period_s;
  double offset;
  double depth_slope_per_km;
};

// The shift at this row: offset + slope (min(H, 120) - 50).
inline double intraslab_offset_shift(const IntraslabOffsetRow& row, double depth_km) noexcept {
  return intraslab_offset_shift(row.offset, row.depth_slope_per_km, depth_km);
}

// quadratic (10 - M)^2 + slope (M - hinge) up to the hinge magnitude, nothing above it, + intercept
// + (geometric + 0.1 (M - reference)) ln(R + 10 exp(0.4 (M - 6))) + anelastic R.
struct MagnitudeDistanceScaling {
  double intercept;
  double hinge_magnitude;
  double slope_below_hinge;
  double quadratic;
  double geometric;
  double reference_magnitude;
  double anelastic_per_km;
};

double magnitude_distance_term(const MagnitudeDistanceScaling& scaling, double magnitude, double distance_km) noexcept;

// The site coefficients: a12 scales ln(V / vlin) on its own, b the nonlinear response.
struct SiteCoefficients {
  double vlin_m_s;
  double b;
  double a12;
};

// min(V, 1000) / vlin: the site terms read Vs30 up to 1000 m/s.
double capped_vs30_ratio(const SiteCoefficients& site, double vs30_m_s) noexcept;

// a12 ln q + b 1.18 ln q on the linear branch, else a12 ln q + b [ln(A + 1.88 q^1.18) - ln(A + 1.88)],
// with q = min(V, 1000) / vlin and A the rock PGA in g. Which Vs30 selects the branch is the model's.
double site_term(const SiteCoefficients& site, double vs30_m_s, bool linear, double rock_pga_g) noexcept;

// The site term of the reference rock (1000 m/s, linear): (a12 + 1.18 b) ln(1000 / vlin).
double reference_rock_site_term(const SiteCoefficients& site) noexcept;

// d = b A [-1 / (A + 1.88) + 1 / (A + 1.88 ratio^1.18)]: how the site term moves with ln A.
double site_response_slope(double b, double rock_pga_g, double vs30_ratio) noexcept;

// The deviation without its site-amplification part (0.3): sqrt(sigma^2 - 0.3^2).
double without_site_amplification(double deviation) noexcept;

// sqrt(sigma^2 + d^2 u^2 + 2 d u v rho): a deviation with the variability that the nonlinear site
// response carries over from the rock PGA (u, v are the models' own pairings of the deviations).
double deviation_with_site_response(double sigma, double slope, double u, double v, double rho) noexcept;

}  // namespace velmora::subduction
