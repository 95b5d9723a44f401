#pragma once

#include <string>

#include "velmora/gmpe/builtin_gmpe.hpp"

namespace velmora {

// Kayabali and Beyaz (2011), revised: PGA from moment magnitude and epicentral distance, with a
// constant total sigma. Valid for M 4.0-7.4 and Repi 0-200 km; inputs outside are refused.
class KayabaliBeyaz2011Revised final : public PgaOnlyGmpe<KayabaliBeyaz2011Revised> {
 public:
  static constexpr ModelFacts FACTS{.type_name = "KayabaliBeyaz2011Revised",
                                    .display_name = "Kayabali & Beyaz (2011) Revised",
                                    .region = TURKIYE,
                                    .tectonic_regime = ACTIVE_SHALLOW_CRUST,
                                    .distance_measure = DistanceMeasureType::EPICENTRAL,
                                    .limits = GmpeLimits{.distance_km = {0.0, 200.0}, .magnitude = {4.0, 7.4}},
                                    .message_subject = "This GMPE",
                                    .range_distance_label = "Epicentral distance (km)"};

  explicit KayabaliBeyaz2011Revised(std::string name = std::string(FACTS.display_name));

 private:
  friend PgaOnlyGmpe;
  LognormalGroundMotion evaluate(const GmpeInput& inputs) const;
};

}  // namespace velmora
