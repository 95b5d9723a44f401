#pragma once

#include <span>
#include <string>

#include "velmora/gmpe/gmpe.hpp"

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
class GulkanKalkan2002 final : public SaGmpe {
 public:
  explicit GulkanKalkan2002(std::string name = "Gulkan & Kalkan (2002)");

  std::string name() const override { return name_; }
  std::string type_name() const override { return "GulkanKalkan2002"; }
  const GmpeCapabilities& capabilities() const override;
  LognormalGroundMotion pga(const GmpeInput& inputs) const override;
  LognormalGroundMotion sa(const GmpeInput& inputs, double period_s) const override;

  // The published table, PGA row first, then the SA periods ascending.
  static std::span<const GulkanKalkanCoefficients> coefficient_table() noexcept;

 private:
  std::string name_;
};

}  // namespace velmora
