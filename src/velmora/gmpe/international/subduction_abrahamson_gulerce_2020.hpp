#pragma once

// Abrahamson & Gulerce (2020), global model, for subduction interface events, and its intraslab
// offset form: the interface model shifted by an intraslab offset and a hypocentre-depth slope.
// Both read rupture distance, offer PGA and SA at 0.1, 0.2, 0.5, 1 and 2 s, and return tau and phi.

#include <span>
#include <string>
#include <utility>

#include "velmora/gmpe/builtin_gmpe.hpp"
#include "velmora/gmpe/international/subduction_terms.hpp"

namespace velmora {

// One period's coefficients, shared by the pair; period 0.0 is PGA. phi0_squared and
// delta_phi_squared bound the within-event variance; the last two columns are the intraslab
// offset and its depth slope (per km from 50 km).
struct AbrahamsonGulerce2020Coefficients {
  double period_s;
  double c1;
  double vlin_m_s;
  double b;
  double a1;
  double a2;
  double a6;
  double a12;
  double a13;
  double phi0_squared;
  double delta_phi_squared;
  double rho_phi;
  double rho_tau;
};

// The interface model.
class AbrahamsonGulerce2020SInter final
    : public TabulatedGmpe<AbrahamsonGulerce2020SInter, AbrahamsonGulerce2020Coefficients> {
 public:
  static constexpr ModelFacts FACTS{
      .type_name = "AbrahamsonGulerce2020SInter",
      .display_name = "Abrahamson & Gulerce (2020) Subduction Interface — Global",
      .region = INTERNATIONAL,
      .tectonic_regime = SUBDUCTION_INTERFACE,
      .distance_measure = DistanceMeasureType::RUPTURE,
      .limits = GmpeLimits{.distance_km = {0.0, 500.0}, .magnitude = {5.0, 9.5}},
      .message_subject = "AG20 interface",
      .description = "Global interface model; nonlinear site response with its effect on tau and phi."};

  explicit AbrahamsonGulerce2020SInter(std::string name = std::string(FACTS.display_name))
      : TabulatedGmpe(std::move(name)) {}

  // The rows, PGA first, then the SA periods ascending.
  static std::span<const AbrahamsonGulerce2020Coefficients> coefficient_table() noexcept;

 private:
  friend TabulatedGmpe;
  LognormalGroundMotion evaluate(const GmpeInput& inputs, const AbrahamsonGulerce2020Coefficients& row) const;
};

// The intraslab offset form: the interface median plus D(T) = offset(T) + slope(T) (min(H, 120) - 50),
// the rock PGA raised by D(PGA). It is not the published intraslab equation set, whose medians
// differ from these by about a factor of 2 on average; projects and logic trees keep this name.
class AbrahamsonGulerce2020SSlab final
    : public TabulatedGmpe<AbrahamsonGulerce2020SSlab, subduction::IntraslabOffsetRow> {
 public:
  static constexpr ModelFacts FACTS{
      .type_name = "AbrahamsonGulerce2020SSlab",
      .display_name = "Abrahamson & Gulerce (2020) Subduction Intraslab — Global",
      .region = INTERNATIONAL,
      .tectonic_regime = SUBDUCTION_INTRASLAB,
      .distance_measure = DistanceMeasureType::RUPTURE,
      .limits = GmpeLimits{.distance_km = {0.0, 500.0}, .magnitude = {5.0, 9.5}},
      .message_subject = "AG20 intraslab",
      .required_inputs = subduction::DEPTH_REQUIRED,
      .description =
          "Offset form of the AG20 interface model (interface median plus an intraslab offset and "
          "depth slope), not the published intraslab equations; medians differ from those by about a "
          "factor of 2."};

  explicit AbrahamsonGulerce2020SSlab(std::string name = std::string(FACTS.display_name))
      : TabulatedGmpe(std::move(name)) {}

  // The intraslab additions, at the periods where they are documented; the interface model's rows
  // at these periods give the rest.
  static std::span<const subduction::IntraslabOffsetRow> coefficient_table() noexcept;

 private:
  friend TabulatedGmpe;
  LognormalGroundMotion evaluate(const GmpeInput& inputs, const subduction::IntraslabOffsetRow& offsets) const;
};

}  // namespace velmora
