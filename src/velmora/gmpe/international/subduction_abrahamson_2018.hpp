#pragma once

// Abrahamson et al. (2018), the BC Hydro model updated for Cascadia, for interface events, and its
// intraslab offset form: the interface model shifted by an intraslab offset and a hypocentre-depth
// slope. Both offer PGA and SA at 0.1, 0.2, 0.5, 1 and 2 s and return tau and phi.

#include <span>
#include <string>
#include <utility>

#include "velmora/gmpe/builtin_gmpe.hpp"
#include "velmora/gmpe/international/subduction_terms.hpp"

namespace velmora {

// One period's coefficients, shared by the pair; period 0.0 is PGA. adj is a constant added to the
// mean; the last two columns are the intraslab offset and its depth slope (per km from 50 km).
struct AbrahamsonEtAl2018Coefficients {
  double period_s;
  double c1;
  double vlin_m_s;
  double b;
  double a1;
  double a2;
  double a4;
  double a6;
  double a12;
  double a13;
  double adj;
  double phi;
  double tau;
  double rho_phi;
  double rho_tau;
};

// The interface model, in rupture distance.
class AbrahamsonEtAl2018SInter final : public TabulatedGmpe<AbrahamsonEtAl2018SInter, AbrahamsonEtAl2018Coefficients> {
 public:
  static constexpr ModelFacts FACTS{
      .type_name = "AbrahamsonEtAl2018SInter",
      .display_name = "Abrahamson et al. (2018) — Cascadia Subduction Interface",
      .region = INTERNATIONAL,
      .tectonic_regime = SUBDUCTION_INTERFACE,
      .distance_measure = DistanceMeasureType::RUPTURE,
      .limits = GmpeLimits{.distance_km = {0.0, 500.0}, .magnitude = {5.0, 9.5}},
      .message_subject = "Abrahamson et al. (2018) interface",
      .description =
          "Cascadia interface model (BC Hydro form with its adjustment); nonlinear site response "
          "with its effect on tau and phi."};

  explicit AbrahamsonEtAl2018SInter(std::string name = std::string(FACTS.display_name))
      : TabulatedGmpe(std::move(name)) {}

  // The rows, PGA first, then the SA periods ascending.
  static std::span<const AbrahamsonEtAl2018Coefficients> coefficient_table() noexcept;

 private:
  friend TabulatedGmpe;
  LognormalGroundMotion evaluate(const GmpeInput& inputs, const AbrahamsonEtAl2018Coefficients& row) const;
};

// The intraslab offset form, in hypocentral distance read as the interface model's distance: the
// interface median plus S(T) = offset(T) + slope(T) (min(H, 120) - 50), the rock PGA raised by
// S(PGA). It is not the published intraslab equation set; projects and logic trees keep this name.
class AbrahamsonEtAl2018SSlab final : public TabulatedGmpe<AbrahamsonEtAl2018SSlab, subduction::IntraslabOffsetRow> {
 public:
  static constexpr ModelFacts FACTS{
      .type_name = "AbrahamsonEtAl2018SSlab",
      .display_name = "Abrahamson et al. (2018) — Cascadia Subduction Intraslab",
      .region = INTERNATIONAL,
      .tectonic_regime = SUBDUCTION_INTRASLAB,
      .distance_measure = DistanceMeasureType::HYPOCENTRAL,
      .limits = GmpeLimits{.distance_km = {0.0, 500.0}, .magnitude = {5.0, 8.0}},
      .message_subject = "Abrahamson et al. (2018) intraslab",
      .required_inputs = subduction::DEPTH_REQUIRED,
      .description =
          "Offset form of the Abrahamson et al. (2018) interface model (interface median plus an "
          "intraslab offset and depth slope), not the published intraslab equations."};

  explicit AbrahamsonEtAl2018SSlab(std::string name = std::string(FACTS.display_name))
      : TabulatedGmpe(std::move(name)) {}

  // The intraslab additions, at the periods where they are documented; the interface model's rows
  // at these periods give the rest.
  static std::span<const subduction::IntraslabOffsetRow> coefficient_table() noexcept;

 private:
  friend TabulatedGmpe;
  LognormalGroundMotion evaluate(const GmpeInput& inputs, const subduction::IntraslabOffsetRow& offsets) const;
};

}  // namespace velmora
