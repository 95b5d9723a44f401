#pragma once

#include <span>
#include <string>

#include "velmora/gmpe/builtin_gmpe.hpp"

namespace velmora {

// One period's coefficients of Gulkan and Kalkan (2002); period 0.0 is PGA.
struct GulkanKalkanCoefficients {
  double period_s;
  double b1;
  double b2;
  double b3;
  double b5;
  double b_v;
  double v_a_m_s;
  double h_km;
  double sigma_ln;
};

// Gulkan and Kalkan (2002): PGA and 5 %-damped SA at 46 periods from moment magnitude, Joyner-Boore
// distance and Vs30, directly in ln g with a total sigma per period. Valid for M 5.0-7.5 and Rjb
// 0-150 km; inputs outside are refused.
class GulkanKalkan2002 final : public TabulatedGmpe<GulkanKalkan2002, GulkanKalkanCoefficients> {
 public:
  static constexpr ModelFacts FACTS{.type_name = "GulkanKalkan2002",
                                    .display_name = "Gulkan & Kalkan (2002)",
                                    .region = TURKIYE,
                                    .tectonic_regime = ACTIVE_SHALLOW_CRUST,
                                    .distance_measure = DistanceMeasureType::JOYNER_BOORE,
                                    .limits = GmpeLimits{.distance_km = {0.0, 150.0}, .magnitude = {5.0, 7.5}},
                                    .message_subject = "This GMPE",
                                    .range_distance_label = "Joyner-Boore distance (km)"};

  explicit GulkanKalkan2002(std::string name = std::string(FACTS.display_name));

  // The published table, PGA row first, then the SA periods ascending.
  static std::span<const GulkanKalkanCoefficients> coefficient_table() noexcept;

 private:
  friend TabulatedGmpe;
  LognormalGroundMotion evaluate(const GmpeInput& inputs, const GulkanKalkanCoefficients& row) const;
};

}  // namespace velmora
