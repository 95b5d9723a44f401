#pragma once

// What the system records of a built-in model besides its equations: its names, where it applies,
// the distance it reads, its published ranges, the inputs it cannot do without, and the checks that
// follow from these. The model list, the catalogue, the limit tables and the engine read the same
// record, so none of them repeats a model's facts.

#include <optional>
#include <span>
#include <string_view>

#include "velmora/core/geometry/distance_measures.hpp"
#include "velmora/core/json_values.hpp"
#include "velmora/gmpe/gmpe_input.hpp"

namespace velmora {

// A (lower, upper) applicability range.
struct LimitRange {
  double lower;
  double upper;
};

// Applicability limits: distance in km, in the model's declared measure, and moment magnitude.
struct GmpeLimits {
  LimitRange distance_km;
  LimitRange magnitude;
};

inline constexpr std::string_view TURKIYE = "Turkiye";
inline constexpr std::string_view INTERNATIONAL = "International";

inline constexpr std::string_view ACTIVE_SHALLOW_CRUST = "Active Shallow Crust";
inline constexpr std::string_view SUBDUCTION_INTERFACE = "Subduction Interface";
inline constexpr std::string_view SUBDUCTION_INTRASLAB = "Subduction Intraslab";
inline constexpr std::string_view STABLE_CONTINENTAL = "Stable Continental";
inline constexpr std::string_view VOLCANIC_CRUST = "Volcanic Crust";

// An optional model input that a model cannot evaluate without.
enum class RequiredInput {
  RAKE,
  DIP,
  ZTOR,
  WIDTH,
  Z1PT0,
  Z2PT5,
  VS30_MEASURED,
  HYPOCENTRAL_DEPTH,
  FINITE_RUPTURE_DISTANCES,  // `distances` with Rx
};

// The name a "requires" message gives the input: the input field's name ("rake_degrees"), or
// "Rrup/Rjb/Rx distances".
std::string_view to_text(RequiredInput input) noexcept;

// True when the input carries the value.
bool is_given(RequiredInput input, const GmpeInput& inputs) noexcept;

struct ModelFacts {
  std::string_view type_name;     // "AkkarCagnan2010": class name, catalogue key, limit-table key
  std::string_view display_name;  // "Akkar & Cagnan (2010)": the default `name` of a new model
  std::string_view region;        // TURKIYE or INTERNATIONAL
  std::string_view tectonic_regime;
  DistanceMeasureType distance_measure;
  // The rows of the limit tables the engine applies; absent for library models it does not filter.
  std::optional<GmpeLimits> limits;
  // True for models that read rupture geometry (Rrup, Rjb, Rx, Ry0, top depth, width): the engine
  // gives them a rupture even for events that have none.
  bool finite_rupture_context = false;

  // The model's own messages: "{subject} requires {measure wording}." for an input read in another
  // distance measure, and "{subject} requires {absent inputs, joined by ", "}." for absent required
  // inputs. An empty wording stands for "{measure text} distance" ("Rjb distance").
  std::string_view message_subject;
  std::string_view measure_wording;
  std::span<const RequiredInput> required_inputs;
  bool inputs_checked_before_measure = false;
  // False for a model that reads its distances from `distances` alone and so takes any
  // `distance_measure`.
  bool distance_measure_checked = true;

  // When not empty, the model refuses magnitudes and distances outside `limits` itself, with the
  // published-range message and this label for the distance ("Joyner-Boore distance (km)").
  std::string_view range_distance_label;

  // What a user should know of the model beyond its names, shown by `velmora-gmpe list`; may be empty.
  std::string_view description;
};

// Refuses constructor options other than the model's: "GMPE {type name} has no option "{key}"."
void check_option_names(const Json& options, std::span<const std::string_view> names, std::string_view type_name);

// Refuses inputs that lack any of `required`: "{subject} requires {the absent ones' names, joined by
// ", "}.", in the order of `required`. For models whose own order of checks puts this between others.
void check_required_inputs(std::string_view subject, std::span<const RequiredInput> required, const GmpeInput& inputs);

// The checks every model makes before its equations, in the order its facts give: absent required
// inputs and, where the facts check it, a distance measure other than the declared one (measure
// first unless the facts say otherwise; an input without a measure is read in the declared one), then, for models that
// check their ranges, the magnitude ("Moment magnitude must be within the published range [{low}, {high}].") and the
// distance range (the same form with the facts' label). Allocates only to raise.
void check_model_inputs(const ModelFacts& facts, const GmpeInput& inputs);

}  // namespace velmora
