#pragma once

// The site amplification that Boore and Atkinson (2008) derived (Choi and Stewart's linear term and
// a nonlinear term driven by the motion on 760 m/s rock), shared by the models that adopted it.

namespace velmora {

// One period's site coefficients: the linear slope, and the nonlinear slopes below 180 m/s and at
// 300 m/s.
struct SiteAmplificationCoefficients {
  double b_lin;
  double b1;
  double b2;
};

// ln of the amplification at `vs30_m_s` of the motion on 760 m/s rock, with `rock_pga_g` the PGA
// on that rock (g).
double nonlinear_site_amplification_ln(double vs30_m_s, double rock_pga_g, const SiteAmplificationCoefficients& site);

}  // namespace velmora
