#pragma once

// Campbell and Bozorgnia (2014), the global branch of the NGA-West2 crustal models: a model of the
// finite rupture (Rrup, Rjb and the hanging-wall coordinate Rx, rake, dip, top depth, width and
// hypocentre depth) with a nonlinear site term driven by the PGA on 1100 m/s rock and a sediment
// term in Z2.5. PGA and SA at 0.1, 0.2, 0.5, 1 and 2 s; magnitude and distance ranges are left to
// the engine's limit tables.

#include <span>
#include <string>
#include <utility>

#include "velmora/gmpe/builtin_gmpe.hpp"

namespace velmora {

// One period's coefficients, named as published; period 0.0 is PGA.
struct CampbellBozorgnia2014Coefficients {
  double period_s;
  double c0;
  double c1;
  double c2;
  double c3;
  double c4;
  double c5;
  double c6;
  double c7_km;
  double c8;
  double c9;
  double c10;
  double c11;
  double c14;
  double c16;
  double c17;
  double c18;
  double c19;
  double c20;
  double delta_c20;
  double a2;
  double h1;
  double h2;
  double h3;
  double h5;
  double h6;
  double k1_m_s;
  double k2;
  double k3;
  double phi1;
  double phi2;
  double tau1;
  double tau2;
  double phi_ln_af;
  double rho;
};

inline constexpr RequiredInput CAMPBELL_BOZORGNIA_2014_REQUIRED[] = {RequiredInput::RAKE,
                                                                     RequiredInput::DIP,
                                                                     RequiredInput::ZTOR,
                                                                     RequiredInput::WIDTH,
                                                                     RequiredInput::HYPOCENTRAL_DEPTH,
                                                                     RequiredInput::FINITE_RUPTURE_DISTANCES};

// Base form: no regional anelastic or Japanese sediment adjustment. Z2.5, when absent, is the
// model's expectation for the Vs30. The mean at 0.1 and 0.2 s is never below the PGA mean at the
// same site.
class CampbellBozorgnia2014 final : public TabulatedGmpe<CampbellBozorgnia2014, CampbellBozorgnia2014Coefficients> {
 public:
  static constexpr ModelFacts FACTS{.type_name = "CampbellBozorgnia2014",
                                    .display_name = "Campbell & Bozorgnia (2014)",
                                    .region = INTERNATIONAL,
                                    .tectonic_regime = ACTIVE_SHALLOW_CRUST,
                                    .distance_measure = DistanceMeasureType::RUPTURE,
                                    .limits = GmpeLimits{.distance_km = {0.0, 300.0}, .magnitude = {3.3, 8.5}},
                                    .finite_rupture_context = true,
                                    .message_subject = "Campbell & Bozorgnia (2014)",
                                    .required_inputs = CAMPBELL_BOZORGNIA_2014_REQUIRED,
                                    .distance_measure_checked = false};

  explicit CampbellBozorgnia2014(std::string name = std::string(FACTS.display_name)) : TabulatedGmpe(std::move(name)) {}

  // The published rows, PGA first, then the SA periods ascending.
  static std::span<const CampbellBozorgnia2014Coefficients> coefficient_table() noexcept;

 private:
  friend TabulatedGmpe;
  LognormalGroundMotion evaluate(const GmpeInput& inputs, const CampbellBozorgnia2014Coefficients& row) const;
};

}  // namespace velmora
