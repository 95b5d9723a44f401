/*
 * Computes median PGA against distance for several magnitudes of one ground-motion model. The
 * model's applicability range is found first, because it supplies the default magnitudes and
 * distances when the request gives none and decides which magnitudes are skipped. Each remaining
 * magnitude is evaluated over the whole distance list and ends either as a complete curve or in
 * the list of omitted magnitudes.
 */
#include "velmora/gui/session/attenuation_curves.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "velmora/core/errors.hpp"
#include "velmora/core/format.hpp"
#include "velmora/gmpe/registry.hpp"
#include "velmora/gui/session/form_numbers.hpp"

namespace velmora {
namespace {

constexpr double DISTANCE_STEP_KM = 5.0;

// A range published for MODEL 1 wins; only without one are the general limits and the model's own
// distance measure used.
GmpeModel1Applicability applicability_of(const std::string& gmpe_name, const PgaGmpe& model) {
  if (std::optional<GmpeModel1Applicability> published = model1_applicability(gmpe_name)) return *published;
  const GmpeLimits limits = get_gmpe_limits(gmpe_name);
  return {.min_distance_km = limits.distance_km.lower,
          .max_distance_km = limits.distance_km.upper,
          .min_magnitude = limits.magnitude.lower,
          .max_magnitude = limits.magnitude.upper,
          .distance_label = std::string(to_text(model.capabilities().distance_measure()))};
}

// Four magnitudes spanning [low, high]: the whole magnitudes 5-8 when the range covers them, else
// the range's ends with the whole magnitudes between them.
std::vector<double> default_magnitudes(double low, double high) {
  if (low <= 5.0 && high >= 8.0) return {5.0, 6.0, 7.0, 8.0};
  std::vector<double> candidates;
  // Skips a magnitude nearly equal to one already kept, so a range end cannot appear twice.
  const auto add = [&](double magnitude) {
    if (std::ranges::none_of(candidates, [&](double kept) { return nearly_equal(kept, magnitude); })) {
      candidates.push_back(magnitude);
    }
  };
  add(low);
  for (const double whole : {5.0, 6.0, 7.0, 8.0}) {
    if (whole > low && whole < high) add(whole);
  }
  add(high);
  // A range of 5 to 7.5 gives exactly 5, 6, 7, 7.5. A range of 4.5 to 7.5 gives five candidates,
  // of which the two lowest and two highest stay: 4.5, 5, 7, 7.5. A range of 6 to 7 gives only
  // two, so four even steps are used: 6, 6.33, 6.67, 7.
  if (candidates.size() == 4) return candidates;
  if (candidates.size() > 4)
    return {candidates[0], candidates[1], candidates[candidates.size() - 2], candidates.back()};
  std::vector<double> spaced(4);
  for (int i = 0; i < 4; ++i) spaced[i] = low + i * (high - low) / 3.0;
  return spaced;
}

// Rounds inward to multiples of 5 km and leaves out zero: 12 to 200 km gives 15, 20, … 200, which
// is 38 distances.
std::vector<double> default_distances(const std::string& gmpe_name, double low_km, double high_km) {
  const double first = std::max(DISTANCE_STEP_KM, DISTANCE_STEP_KM * std::ceil(low_km / DISTANCE_STEP_KM));
  const double last = DISTANCE_STEP_KM * std::floor(high_km / DISTANCE_STEP_KM);
  // A range of 11 to 14 km rounds to first 15 and last 10 and is refused. The negated test also
  // refuses a NaN upper limit.
  if (!(last >= first)) {
    throw std::invalid_argument(
        gmpe_name + " has no valid MODEL 1 distance at a positive 5-km multiple inside its published range [" +
        format_general(low_km) + ", " + format_general(high_km) + "] km.");
  }
  const auto count = static_cast<std::size_t>(std::llround((last - first) / DISTANCE_STEP_KM)) + 1;
  std::vector<double> distances(count);
  // Multiplying by the index avoids the rounding error that repeated addition would build up.
  for (std::size_t i = 0; i < count; ++i) distances[i] = first + DISTANCE_STEP_KM * static_cast<double>(i);
  return distances;
}

// The median PGA of the magnitude at every distance, or absent when the model refuses one of them.
std::optional<std::vector<double>> medians(const PgaGmpe& model, const GmpeAttenuationRequest& request,
                                           double magnitude, const std::vector<double>& distances_km) {
  std::vector<double> values;
  values.reserve(distances_km.size());
  try {
    for (const double distance : distances_km) {
      // The plotted distance fills the first four measures alike. Vs30 and rake come from the
      // request and the other site and source values are fixed, so within one request the inputs
      // differ only in magnitude and distance.
      const GmpeInput input({.magnitude = magnitude,
                             .distance_km = distance,
                             .vs30_m_s = request.vs30_m_s,
                             .distances = DistanceMeasures(distance, distance, distance, distance, 0.0, 0.0),
                             .distance_measure = model.capabilities().distance_measure(),
                             .rake_degrees = request.rake_degrees,
                             .dip_degrees = 45.0,
                             .ztor_km = 1.0,
                             .width_km = 10.0,
                             .z1pt0_m = 100.0,
                             .z2pt5_km = 2.0,
                             .vs30_measured = true,
                             .hypocentral_depth_km = 50.0,
                             .backarc = false});
      // The model returns the mean of ln(PGA in g), and its exponential is the median: -2.303
      // gives about 0.1 g.
      values.push_back(std::exp(model.pga(input).mean_ln_g()));
    }
  } catch (const ValidationError&) {
    // One refused distance drops the whole magnitude, so a kept curve has a median for each
    // distance. Other exceptions pass to the caller.
    return std::nullopt;
  }
  return values;
}

}  // namespace

GmpeAttenuationCurves gmpe_attenuation_curves(const GmpeAttenuationRequest& request) {
  const GmpePtr model = get_gmpe(request.gmpe_name);
  GmpeAttenuationCurves result{.applicability = applicability_of(request.gmpe_name, *model)};
  const GmpeModel1Applicability& domain = result.applicability;
  // The range ends are needed only when the request names no magnitudes; value() then raises
  // std::bad_optional_access if an end is absent.
  const std::vector<double> magnitudes =
      request.magnitudes ? *request.magnitudes
                         : default_magnitudes(domain.min_magnitude.value(), domain.max_magnitude.value());
  result.distances_km = request.distances_km
                            ? *request.distances_km
                            : default_distances(request.gmpe_name, domain.min_distance_km, domain.max_distance_km);
  for (const double magnitude : magnitudes) {
    // The ends themselves count as inside, and an absent end sets no limit.
    const bool outside = (domain.min_magnitude && magnitude < *domain.min_magnitude) ||
                         (domain.max_magnitude && magnitude > *domain.max_magnitude);
    std::optional<std::vector<double>> values =
        outside ? std::nullopt : medians(*model, request, magnitude, result.distances_km);
    if (values) {
      result.curves.push_back({.magnitude = magnitude, .median_pga_g = std::move(*values)});
    } else {
      result.omitted_magnitudes.push_back(magnitude);
    }
  }
  return result;
}

}  // namespace velmora
