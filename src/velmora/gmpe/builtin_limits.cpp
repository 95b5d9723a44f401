/*
 * Finds a model's limits by its type name. The magnitude and distance lookups both go through the
 * full lookup, so a name that is not in the model list gives no value from any of them.
 */
#include "velmora/gmpe/builtin_limits.hpp"

#include "velmora/gmpe/model_list.hpp"

namespace velmora {

std::optional<GmpeLimits> builtin_gmpe_limits(std::string_view type_name) {
  const GmpeModelEntry* model = find_gmpe_model(type_name);
  if (model == nullptr) return std::nullopt;
  return model->facts.limits;
}

std::optional<LimitRange> builtin_gmpe_magnitude_limits(std::string_view type_name) {
  if (const auto limits = builtin_gmpe_limits(type_name)) return limits->magnitude;
  return std::nullopt;
}

std::optional<LimitRange> builtin_gmpe_distance_limits(std::string_view type_name) {
  if (const auto limits = builtin_gmpe_limits(type_name)) return limits->distance_km;
  return std::nullopt;
}

}  // namespace velmora
