#pragma once

#include <memory>
#include <optional>
#include <string>

#include "velmora/gmpe/capabilities.hpp"
#include "velmora/gmpe/gmpe_input.hpp"
#include "velmora/gmpe/ground_motion.hpp"

namespace velmora {

class SaGmpe;

// Applicability limits a model may carry itself (user-defined models do, built-in ones never);
// when present they replace the built-in limit tables.
struct GmpeOwnLimits {
  std::optional<double> min_magnitude;
  std::optional<double> max_magnitude;
  std::optional<double> min_distance_km;
  std::optional<double> max_distance_km;
};

// A ground-motion model for PGA. Models are immutable: evaluation has no side effects, keeps no
// state, and is safe from any number of threads at once.
class PgaGmpe {
 public:
  virtual ~PgaGmpe() = default;

  // Display name ("Boore et al. (2014)"), shown to users and written into logic-tree dictionaries.
  virtual std::string name() const = 0;
  // Name of the model's kind (`BooreEtAl2014`): the catalogue key and the key of the limit tables.
  virtual std::string type_name() const = 0;
  virtual const GmpeCapabilities& capabilities() const = 0;
  virtual GmpeOwnLimits own_limits() const { return {}; }

  virtual LognormalGroundMotion pga(const GmpeInput& inputs) const = 0;

  // The SA evaluation when the model offers one, else null.
  virtual const SaGmpe* as_sa() const noexcept { return nullptr; }

 protected:
  PgaGmpe() = default;
  PgaGmpe(const PgaGmpe&) = default;
  PgaGmpe& operator=(const PgaGmpe&) = default;
};

// A model that also computes 5 %-damped spectral acceleration at its declared periods.
class SaGmpe : public PgaGmpe {
 public:
  virtual LognormalGroundMotion sa(const GmpeInput& inputs, double period_s) const = 0;
  const SaGmpe* as_sa() const noexcept final { return this; }
};

// Models are shared, never copied: they are immutable.
using GmpePtr = std::shared_ptr<const PgaGmpe>;

}  // namespace velmora
