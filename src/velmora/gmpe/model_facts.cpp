/*
 * Checks an input against a model's recorded facts and throws a validation error at the first rule
 * it breaks. The facts choose which checks run and in what order, so models differ by data and not
 * by code here. Two parallel switches tie each required input to its name in messages and to the
 * test for its presence.
 */
#include "velmora/gmpe/model_facts.hpp"

#include <algorithm>
#include <string>

#include "velmora/core/errors.hpp"
#include "velmora/core/format.hpp"

namespace velmora {
namespace {

void check_measure(const ModelFacts& facts, const GmpeInput& inputs) {
  // The presence test must come before the dereference on the next line.
  if (!facts.distance_measure_checked || !inputs.distance_measure() ||
      *inputs.distance_measure() == facts.distance_measure)
    return;
  const std::string wording = facts.measure_wording.empty() ? std::string(to_text(facts.distance_measure)) + " distance"
                                                            : std::string(facts.measure_wording);
  throw ValidationError(std::string(facts.message_subject) + " requires " + wording + ".");
}

void check_range(double value, const LimitRange& range, std::string_view label) {
  // Both ends are included: with limits 5.0 to 8.0, magnitude 8.0 passes and 8.1 throws. NaN fails
  // both comparisons and is refused too.
  if (range.lower <= value && value <= range.upper) return;
  throw ValidationError(std::string(label) + " must be within the published range [" + format_general(range.lower) +
                        ", " + format_general(range.upper) + "].");
}

}  // namespace

std::string_view to_text(RequiredInput input) noexcept {
  // A new enumerator needs a case here and in is_given; without them its name is empty and it
  // counts as absent from every input.
  switch (input) {
    case RequiredInput::RAKE:
      return "rake_degrees";
    case RequiredInput::DIP:
      return "dip_degrees";
    case RequiredInput::ZTOR:
      return "ztor_km";
    case RequiredInput::WIDTH:
      return "width_km";
    case RequiredInput::Z1PT0:
      return "z1pt0_m";
    case RequiredInput::Z2PT5:
      return "z2pt5_km";
    case RequiredInput::VS30_MEASURED:
      return "vs30_measured";
    case RequiredInput::HYPOCENTRAL_DEPTH:
      return "hypocentral_depth_km";
    case RequiredInput::FINITE_RUPTURE_DISTANCES:
      return "Rrup/Rjb/Rx distances";
  }
  return {};
}

bool is_given(RequiredInput input, const GmpeInput& inputs) noexcept {
  switch (input) {
    case RequiredInput::RAKE:
      return inputs.rake_degrees().has_value();
    case RequiredInput::DIP:
      return inputs.dip_degrees().has_value();
    case RequiredInput::ZTOR:
      return inputs.ztor_km().has_value();
    case RequiredInput::WIDTH:
      return inputs.width_km().has_value();
    case RequiredInput::Z1PT0:
      return inputs.z1pt0_m().has_value();
    case RequiredInput::Z2PT5:
      return inputs.z2pt5_km().has_value();
    case RequiredInput::VS30_MEASURED:
      return inputs.vs30_measured().has_value();
    case RequiredInput::HYPOCENTRAL_DEPTH:
      return inputs.hypocentral_depth_km().has_value();
    case RequiredInput::FINITE_RUPTURE_DISTANCES:
      // Distances given without Rx still count as absent.
      return inputs.distances() && inputs.distances()->rx_km().has_value();
  }
  return false;
}

void check_required_inputs(std::string_view subject, std::span<const RequiredInput> required, const GmpeInput& inputs) {
  // This pass returns before any text is built when nothing is missing, and an empty list of
  // requirements passes.
  if (std::ranges::all_of(required, [&](RequiredInput input) { return is_given(input, inputs); })) return;
  std::string absent;
  for (const RequiredInput input : required) {
    if (is_given(input, inputs)) continue;
    // With rake and top depth absent, the text grows to "rake_degrees, ztor_km".
    absent += (absent.empty() ? "" : ", ") + std::string(to_text(input));
  }
  throw ValidationError(std::string(subject) + " requires " + absent + ".");
}

void check_option_names(const Json& options, std::span<const std::string_view> names, std::string_view type_name) {
  // Only the keys are compared, not their values, and the first unknown one throws. With no
  // permitted names, any key is refused.
  for (const auto& [key, value] : options.items()) {
    if (std::ranges::find(names, key) != names.end()) continue;
    throw ValidationError("GMPE " + std::string(type_name) + " has no option \"" + key + "\".");
  }
}

void check_model_inputs(const ModelFacts& facts, const GmpeInput& inputs) {
  // The two opposite conditions run this check exactly once; the flag only decides which message
  // appears when the measure is wrong as well.
  if (facts.inputs_checked_before_measure) check_required_inputs(facts.message_subject, facts.required_inputs, inputs);
  check_measure(facts, inputs);
  if (!facts.inputs_checked_before_measure) check_required_inputs(facts.message_subject, facts.required_inputs, inputs);
  // Limits alone do not trigger the range checks: a model with limits but no label accepts values
  // outside them here.
  if (facts.range_distance_label.empty() || !facts.limits) return;
  check_range(inputs.magnitude(), facts.limits->magnitude, "Moment magnitude");
  check_range(inputs.distance_km(), facts.limits->distance_km, facts.range_distance_label);
}

}  // namespace velmora
