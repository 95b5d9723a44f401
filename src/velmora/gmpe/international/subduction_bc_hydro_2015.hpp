#pragma once

// The BC Hydro 2015 subduction model of Abrahamson, Gregor and Addo, central branch, for interface
// events (rupture distance) and intraslab events (hypocentral distance, with its own coefficients,
// depth and event-type terms). Both read the back-arc flag, offer PGA and SA at 0.1, 0.2, 0.5, 1
// and 2 s, and return tau and phi.

#include <span>
#include <string>
#include <utility>

#include "velmora/gmpe/builtin_gmpe.hpp"
#include "velmora/gmpe/international/subduction_terms.hpp"

namespace velmora {

// One period's interface coefficients; period 0.0 is PGA. theta15 and theta16 form the back-arc
// term; delta_c1 shifts the magnitude hinge.
struct AbrahamsonEtAl2015SInterCoefficients {
  double period_s;
  double vlin_m_s;
  double b;
  double theta1;
  double theta2;
  double theta6;
  double theta12;
  double theta13;
  double theta15;
  double theta16;
  double phi;
  double tau;
  double delta_c1;
};

// One period's intraslab coefficients; period 0.0 is PGA. theta7 and theta8 form the back-arc
// term, theta10 and theta14 the event-type terms, theta11 the depth term.
struct AbrahamsonEtAl2015SSlabCoefficients {
  double period_s;
  double vlin_m_s;
  double b;
  double theta1;
  double theta2;
  double theta6;
  double theta7;
  double theta8;
  double theta10;
  double theta11;
  double theta12;
  double theta13;
  double theta14;
  double phi;
  double tau;
};

class AbrahamsonEtAl2015SInter final
    : public TabulatedGmpe<AbrahamsonEtAl2015SInter, AbrahamsonEtAl2015SInterCoefficients> {
 public:
  static constexpr ModelFacts FACTS{
      .type_name = "AbrahamsonEtAl2015SInter",
      .display_name = "Abrahamson, Gregor & Addo (2015) — Subduction Interface",
      .region = INTERNATIONAL,
      .tectonic_regime = SUBDUCTION_INTERFACE,
      .distance_measure = DistanceMeasureType::RUPTURE,
      .limits = GmpeLimits{.distance_km = {0.0, 300.0}, .magnitude = {5.0, 9.5}},
      .message_subject = "BC Hydro 2015 interface",
      .description =
          "BC Hydro 2015 interface model, central branch; back-arc term when the site is flagged "
          "back-arc; tau 0.43 and phi 0.6."};

  explicit AbrahamsonEtAl2015SInter(std::string name = std::string(FACTS.display_name))
      : TabulatedGmpe(std::move(name)) {}

  // The rows, PGA first, then the SA periods ascending.
  static std::span<const AbrahamsonEtAl2015SInterCoefficients> coefficient_table() noexcept;

 private:
  friend TabulatedGmpe;
  LognormalGroundMotion evaluate(const GmpeInput& inputs, const AbrahamsonEtAl2015SInterCoefficients& row) const;
};

class AbrahamsonEtAl2015SSlab final
    : public TabulatedGmpe<AbrahamsonEtAl2015SSlab, AbrahamsonEtAl2015SSlabCoefficients> {
 public:
  static constexpr ModelFacts FACTS{
      .type_name = "AbrahamsonEtAl2015SSlab",
      .display_name = "Abrahamson, Gregor & Addo (2015) — Subduction Intraslab",
      .region = INTERNATIONAL,
      .tectonic_regime = SUBDUCTION_INTRASLAB,
      .distance_measure = DistanceMeasureType::HYPOCENTRAL,
      .limits = GmpeLimits{.distance_km = {0.0, 300.0}, .magnitude = {5.0, 8.0}},
      .message_subject = "BC Hydro 2015 intraslab",
      .required_inputs = subduction::DEPTH_REQUIRED,
      .description =
          "BC Hydro 2015 intraslab model, central branch, with its own coefficients and depth term "
          "(depth capped at 120 km); back-arc term when the site is flagged back-arc."};

  explicit AbrahamsonEtAl2015SSlab(std::string name = std::string(FACTS.display_name))
      : TabulatedGmpe(std::move(name)) {}

  // The rows, PGA first, then the SA periods ascending.
  static std::span<const AbrahamsonEtAl2015SSlabCoefficients> coefficient_table() noexcept;

 private:
  friend TabulatedGmpe;
  LognormalGroundMotion evaluate(const GmpeInput& inputs, const AbrahamsonEtAl2015SSlabCoefficients& row) const;
};

}  // namespace velmora
