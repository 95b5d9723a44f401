#pragma once

// The NGA-West2 crustal models that read a single source-to-site distance: Boore et al. (2014) in
// Joyner-Boore distance and Idriss (2014) in rupture distance. Both need the rake, offer PGA and SA
// at 0.1, 0.2, 0.5, 1 and 2 s, and leave magnitude and distance ranges to the engine's limit tables.

#include <span>
#include <string>
#include <utility>

#include "velmora/gmpe/builtin_gmpe.hpp"

namespace velmora {

// One period's coefficients of Boore et al. (2014); period 0.0 is PGA. e1, e2, e3 are the
// strike-slip, normal and reverse intercepts.
struct BooreEtAl2014Coefficients {
  double period_s;
  double e1;
  double e2;
  double e3;
  double e4;
  double e5;
  double e6;
  double mh;
  double c1;
  double c2;
  double c3;
  double h_km;
  double c;
  double vc_m_s;
  double f4;
  double f5;
  double r1_km;
  double r2_km;
  double delta_phi_r;
  double delta_phi_v;
  double phi1;
  double phi2;
  double tau1;
  double tau2;
};

inline constexpr RequiredInput RAKE_REQUIRED[] = {RequiredInput::RAKE};

// Boore, Stewart, Seyhan and Atkinson (2014), base form (no basin-depth term, no regional
// anelastic adjustment): magnitude, path, linear and nonlinear site terms driven by the rock PGA;
// between-event and within-event deviations that depend on magnitude, Rjb and Vs30.
class BooreEtAl2014 final : public TabulatedGmpe<BooreEtAl2014, BooreEtAl2014Coefficients> {
 public:
  static constexpr ModelFacts FACTS{.type_name = "BooreEtAl2014",
                                    .display_name = "Boore et al. (2014)",
                                    .region = INTERNATIONAL,
                                    .tectonic_regime = ACTIVE_SHALLOW_CRUST,
                                    .distance_measure = DistanceMeasureType::JOYNER_BOORE,
                                    .limits = GmpeLimits{.distance_km = {0.0, 400.0}, .magnitude = {3.0, 8.5}},
                                    .message_subject = "Boore et al. (2014)",
                                    .required_inputs = RAKE_REQUIRED};

  explicit BooreEtAl2014(std::string name = std::string(FACTS.display_name)) : TabulatedGmpe(std::move(name)) {}

  // The published rows, PGA first, then the SA periods ascending.
  static std::span<const BooreEtAl2014Coefficients> coefficient_table() noexcept;

 private:
  friend TabulatedGmpe;
  LognormalGroundMotion evaluate(const GmpeInput& inputs, const BooreEtAl2014Coefficients& row) const;
};

// One period's coefficients of Idriss (2014): (a1, a2, b1, b2) below magnitude 6.75 and from it on,
// then the terms common to both; period 0.0 is PGA.
struct Idriss2014Coefficients {
  double period_s;
  double a1_small;
  double a2_small;
  double b1_small;
  double b2_small;
  double a1_large;
  double a2_large;
  double b1_large;
  double b2_large;
  double a3;
  double xi;
  double gamma;
  double phi;
};

// Idriss (2014): a closed-form total standard deviation, no components; the only site term is the
// Vs30 scaling (capped at 1200 m/s). Outside the catalogue: built directly.
class Idriss2014 final : public TabulatedGmpe<Idriss2014, Idriss2014Coefficients> {
 public:
  static constexpr ModelFacts FACTS{.type_name = "Idriss2014",
                                    .display_name = "Idriss (2014)",
                                    .region = INTERNATIONAL,
                                    .tectonic_regime = ACTIVE_SHALLOW_CRUST,
                                    .distance_measure = DistanceMeasureType::RUPTURE,
                                    .limits = GmpeLimits{.distance_km = {0.0, 150.0}, .magnitude = {5.0, 8.5}},
                                    .message_subject = "Idriss (2014)",
                                    .required_inputs = RAKE_REQUIRED};

  explicit Idriss2014(std::string name = std::string(FACTS.display_name)) : TabulatedGmpe(std::move(name)) {}

  // The published rows, PGA first, then the SA periods ascending.
  static std::span<const Idriss2014Coefficients> coefficient_table() noexcept;

 private:
  friend TabulatedGmpe;
  LognormalGroundMotion evaluate(const GmpeInput& inputs, const Idriss2014Coefficients& row) const;
};

}  // namespace velmora
