#pragma once

// Reference values for the national ground-motion models, computed straight from the published
// equations and coefficient tables. They are written apart from the model code, with their own
// copies of the published rows, so that a comparison of the two checks one against the other.

#include <span>

#include "velmora/gmpe/faulting_style.hpp"

namespace velmora {

// Mean of ln(IM in g) and total standard deviation of ln IM.
struct ReferenceMotion {
  double mean_ln_g;
  double sigma_ln;
};

// PGA of Kayabali and Beyaz (2011, revised) at an epicentral distance.
ReferenceMotion kayabali_beyaz_2011_reference(double magnitude, double epicentral_km);

// Gulkan and Kalkan (2002), Eq. (1) and Table 3, at a closest horizontal distance; period 0 is PGA.
ReferenceMotion gulkan_kalkan_2002_reference(double magnitude, double distance_km, double vs30_m_s, double period_s);

// Akkar and Cagnan (2010), Eqs. (1)-(4) and Tables 2-3, at a Joyner-Boore distance; period 0 is PGA.
ReferenceMotion akkar_cagnan_2010_reference(double magnitude, double rjb_km, double vs30_m_s, double period_s,
                                            FaultingStyle style);

// The published rows the references read, for the periods of the reference cases. A reference
// asked for any other period raises std::out_of_range.
struct GulkanKalkanReferenceRow {
  double period_s;
  double b1;
  double b2;
  double b3;
  double b5;
  double b_v;
  double v_a;
  double h;
  double sigma;
};

struct AkkarCagnanReferenceRow {
  double period_s;
  double a1;
  double a2;
  double a3;
  double a4;
  double a5;
  double a6;
  double a7;
  double a8;
  double a9;
  double phi;
  double tau;
};

struct AkkarCagnanSiteReferenceRow {
  double period_s;
  double b_lin;
  double b1;
  double b2;
};

std::span<const GulkanKalkanReferenceRow> gulkan_kalkan_2002_reference_rows() noexcept;
std::span<const AkkarCagnanReferenceRow> akkar_cagnan_2010_reference_rows() noexcept;
std::span<const AkkarCagnanSiteReferenceRow> akkar_cagnan_2010_site_reference_rows() noexcept;

}  // namespace velmora
