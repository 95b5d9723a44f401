#include "velmora/gmpe/national/kayabali_beyaz_2011.hpp"

#include <cmath>
#include <numbers>
#include <utility>

#include "velmora/gmpe/national/national_gmpe.hpp"

namespace velmora {
namespace {

constexpr PublishedRanges RANGES{.distance_measure = DistanceMeasureType::EPICENTRAL,
                                 .magnitude = {4.0, 7.4},
                                 .distance_km = {0.0, 200.0},
                                 .distance_label = "Epicentral distance (km)"};

constexpr double SIGMA_LN = 0.707;
constexpr double CM_S2_PER_G = 980.665;

// log10 PGA in cm/s2.
double log10_pga_cm_s2(double magnitude, double epicentral_km) {
  return 3.084 + 0.02773 * magnitude * magnitude - 1.47 * std::log10(epicentral_km + 26.3);
}

}  // namespace

KayabaliBeyaz2011Revised::KayabaliBeyaz2011Revised(std::string name) : name_(std::move(name)) {}

const GmpeCapabilities& KayabaliBeyaz2011Revised::capabilities() const {
  static const GmpeCapabilities capabilities(true, {}, RANGES.distance_measure);
  return capabilities;
}

LognormalGroundMotion KayabaliBeyaz2011Revised::pga(const GmpeInput& inputs) const {
  check_published_ranges(inputs, RANGES);
  const double log10_pga = log10_pga_cm_s2(inputs.magnitude(), inputs.distance_km());
  return {log10_pga * std::numbers::ln10 - std::log(CM_S2_PER_G), SIGMA_LN};
}

}  // namespace velmora
