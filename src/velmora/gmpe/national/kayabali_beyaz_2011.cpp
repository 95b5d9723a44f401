// Kayabali, K. and Beyaz, T. (2011). Strong motion attenuation relationship for Turkey: a different
// perspective. Bulletin of Engineering Geology and the Environment 70(3), 467-481. The revised
// equation of the same authors.

#include "velmora/gmpe/national/kayabali_beyaz_2011.hpp"

#include <cmath>
#include <numbers>
#include <utility>

#include "velmora/gmpe/acceleration_units.hpp"

namespace velmora {
namespace {

constexpr double SIGMA_LN = 0.707;

// log10 PGA in cm/s2.
double log10_pga_cm_s2(double magnitude, double epicentral_km) {
  return 3.084 + 0.02773 * magnitude * magnitude - 1.47 * std::log10(epicentral_km + 26.3);
}

}  // namespace

KayabaliBeyaz2011Revised::KayabaliBeyaz2011Revised(std::string name) : PgaOnlyGmpe(std::move(name)) {}

LognormalGroundMotion KayabaliBeyaz2011Revised::evaluate(const GmpeInput& inputs) const {
  const double log10_pga = log10_pga_cm_s2(inputs.magnitude(), inputs.distance_km());
  return {log10_pga * std::numbers::ln10 - std::log(STANDARD_GRAVITY_CM_S2), SIGMA_LN};
}

}  // namespace velmora
