#pragma once

#include <string>

#include "velmora/gmpe/gmpe.hpp"

namespace velmora {

// Kayabali and Beyaz (2011), revised: PGA from moment magnitude and epicentral distance, with a
// constant total sigma. Valid for M 4.0-7.4 and Repi 0-200 km; inputs outside are refused.
class KayabaliBeyaz2011Revised final : public PgaGmpe {
 public:
  explicit KayabaliBeyaz2011Revised(std::string name = "Kayabali & Beyaz (2011) Revised");

  std::string name() const override { return name_; }
  std::string type_name() const override { return "KayabaliBeyaz2011Revised"; }
  const GmpeCapabilities& capabilities() const override;
  LognormalGroundMotion pga(const GmpeInput& inputs) const override;

 private:
  std::string name_;
};

}  // namespace velmora
