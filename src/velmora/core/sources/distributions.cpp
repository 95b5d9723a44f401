/*
 * Checks depth and nodal-plane distributions, normalises their weights and writes them as JSON.
 * Both validators work on a copy, replace an empty input with a single default entry, check the
 * items one by one and only then normalise, so the weight sum is taken over finite, positive
 * values. The JSON writers keep the stored order.
 */
#include "velmora/core/sources/distributions.hpp"

#include <cmath>
#include <unordered_set>

#include "velmora/core/errors.hpp"
#include "velmora/core/exact_sum.hpp"
#include "velmora/core/json_values.hpp"

namespace velmora {
namespace {

// Weights whose exactly rounded sum is this close to 1 are accepted and normalised.
constexpr double WEIGHT_SUM_TOLERANCE = 1e-12;

// Checks the sum of the weights, divides them by it, and sets the last so that the stored weights
// sum to exactly 1.
template <typename Item>
void normalise_weights(std::vector<Item>& items, const char* sum_message) {
  ExactSum sum;
  for (const Item& item : items) sum.add(item.weight);
  const double total = sum.value();
  // The bound is absolute: weights summing to 1.0000000000005 pass, while 0.33 three times sums to
  // 0.99 and is refused.
  if (!(std::abs(total - 1.0) <= WEIGHT_SUM_TOLERANCE)) throw ValidationError(sum_message);
  ExactSum others;
  // Stops before the last item, whose weight is set from the others. The list must not be empty,
  // as back() is used below.
  for (std::size_t i = 0; i + 1 < items.size(); ++i) {
    items[i].weight /= total;
    others.add(items[i].weight);
  }
  // Taking the remainder absorbs the rounding of the divisions. A lone item skips the loop and
  // gets exactly 1, which AreaSource::has_trivial_planes() relies on.
  items.back().weight = 1.0 - others.value();
}

}  // namespace

std::vector<DepthWeight> validate_depth_distribution(std::span<const DepthWeight> distribution,
                                                     double fallback_depth_km) {
  // The fallback depth is returned unchecked, so the caller has to validate it first, as
  // AreaSource does.
  if (distribution.empty()) return {{fallback_depth_km, 1.0}};
  std::vector<DepthWeight> items(distribution.begin(), distribution.end());
  std::unordered_set<double> seen_depths;  // 0.0 and -0.0 are one depth
  for (const DepthWeight& item : items) {
    // Must precede the comparisons below, which a NaN would pass.
    if (!(std::isfinite(item.depth_km) && std::isfinite(item.weight))) {
      throw ValidationError("Hypocentral-depth distribution values must be finite.");
    }
    if (item.depth_km < 0.0) throw ValidationError("Hypocentral depth must not be negative.");
    if (item.weight <= 0.0) throw ValidationError("Hypocentral-depth weights must be greater than zero.");
    // Only exactly equal depths count as duplicates; 10.0 and 10.001 may stand together.
    if (!seen_depths.insert(item.depth_km).second) {
      throw ValidationError("Hypocentral-depth distribution depths must be unique.");
    }
  }
  normalise_weights(items, "Hypocentral-depth distribution weights must sum to 1.0.");
  return items;
}

std::vector<NodalPlane> validate_nodal_plane_distribution(std::span<const NodalPlane> distribution,
                                                          std::optional<double> fallback_rake_degrees) {
  // This is the plane that AreaSource treats as trivial, whatever its rake.
  if (distribution.empty()) return {{0.0, 90.0, fallback_rake_degrees.value_or(0.0), 1.0}};
  std::vector<NodalPlane> items(distribution.begin(), distribution.end());
  for (const NodalPlane& item : items) {
    if (!(std::isfinite(item.strike_degrees) && std::isfinite(item.dip_degrees) && std::isfinite(item.rake_degrees) &&
          std::isfinite(item.weight))) {
      throw ValidationError("Nodal-plane distribution values must be finite.");
    }
    // 360 is refused because the same direction is written as 0.
    if (item.strike_degrees < 0.0 || item.strike_degrees >= 360.0) {
      throw ValidationError("Nodal-plane strike must be in [0, 360).");
    }
    // A dip of 0 has to be refused because add_point_source_rupture divides by the sine of the
    // dip.
    if (item.dip_degrees <= 0.0 || item.dip_degrees > 90.0) {
      throw ValidationError("Nodal-plane dip must be in (0, 90].");
    }
    if (item.rake_degrees < -180.0 || item.rake_degrees > 180.0) {
      throw ValidationError("Nodal-plane rake must be in [-180, 180].");
    }
    if (item.weight <= 0.0) throw ValidationError("Nodal-plane weights must be greater than zero.");
  }
  // The last plane in the list receives the remainder, so the order of the planes can affect the
  // final digits of the weights.
  normalise_weights(items, "Nodal-plane distribution weights must sum to 1.0.");
  return items;
}

Json depth_distribution_to_json(std::span<const DepthWeight> distribution) {
  Json items = Json::array();
  for (const DepthWeight& item : distribution) {
    Json record = Json::object();
    record["depth_km"] = item.depth_km;
    record["weight"] = item.weight;
    items.push_back(std::move(record));
  }
  return items;
}

Json nodal_plane_distribution_to_json(std::span<const NodalPlane> distribution) {
  Json items = Json::array();
  for (const NodalPlane& item : distribution) {
    Json record = Json::object();
    record["strike_degrees"] = item.strike_degrees;
    record["dip_degrees"] = item.dip_degrees;
    record["rake_degrees"] = item.rake_degrees;
    record["weight"] = item.weight;
    items.push_back(std::move(record));
  }
  return items;
}

}  // namespace velmora
