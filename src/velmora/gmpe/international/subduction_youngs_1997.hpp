#pragma once

// Youngs, Chiou, Silva and Humphrey (1997) for subduction interface events: a rock table from
// 760 m/s on and a soil table below, rupture distance and the hypocentre depth; a total standard
// deviation that stops growing smaller at magnitude 8.

#include <span>
#include <string>
#include <utility>

#include "velmora/gmpe/builtin_gmpe.hpp"
#include "velmora/gmpe/international/subduction_terms.hpp"

namespace velmora {

// One period's coefficients of one site class; period 0.0 is PGA.
struct YoungsEtAl1997Coefficients {
  double period_s;
  double c1;
  double c2;
  double c3;
  double c4;
  double c5;
};

class YoungsEtAl1997SInter final : public TabulatedGmpe<YoungsEtAl1997SInter, YoungsEtAl1997Coefficients> {
 public:
  static constexpr ModelFacts FACTS{
      .type_name = "YoungsEtAl1997SInter",
      .display_name = "Youngs et al. (1997) — Subduction Interface",
      .region = INTERNATIONAL,
      .tectonic_regime = SUBDUCTION_INTERFACE,
      .distance_measure = DistanceMeasureType::RUPTURE,
      .limits = GmpeLimits{.distance_km = {8.5, 550.0}, .magnitude = {5.0, 8.2}},
      .message_subject = "Youngs et al. (1997) interface",
      .required_inputs = subduction::DEPTH_REQUIRED,
      .description =
          "Interface form; rock coefficients from Vs30 760 m/s on, soil coefficients below; total "
          "sigma only."};

  explicit YoungsEtAl1997SInter(std::string name = std::string(FACTS.display_name)) : TabulatedGmpe(std::move(name)) {}

  // The rock rows, PGA first, then the SA periods ascending; they declare the model's periods.
  static std::span<const YoungsEtAl1997Coefficients> coefficient_table() noexcept;
  // The soil rows, at the same periods.
  static std::span<const YoungsEtAl1997Coefficients> soil_coefficient_table() noexcept;

 private:
  friend TabulatedGmpe;
  LognormalGroundMotion evaluate(const GmpeInput& inputs, const YoungsEtAl1997Coefficients& rock_row) const;
};

}  // namespace velmora
