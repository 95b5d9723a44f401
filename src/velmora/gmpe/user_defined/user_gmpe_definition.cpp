/*
 * Builds a validated, immutable model definition out of raw fields. Each validated_ helper either
 * returns the value to store or throws ValidationError, and the constructor chains them through
 * its member initialisers. The two formulas are compiled last, against the names of the
 * coefficients already checked, so a finished object holds only accepted values. The text-to-enum
 * functions serve both these checks and later conversion of the stored texts.
 */
#include "velmora/gmpe/user_defined/user_gmpe_definition.hpp"

#include <algorithm>
#include <cmath>

#include "velmora/core/errors.hpp"
#include "velmora/core/json_values.hpp"
#include "velmora/core/text.hpp"
#include "velmora/gmpe/user_defined/formula_compiler.hpp"
#include "velmora/gmpe/user_defined/formula_names.hpp"

namespace velmora {
namespace {

// The trimmed view points into the caller's text, so a copy is returned. A name of blanks only
// trims to nothing and is refused like an empty one.
std::string validated_name(std::string_view name) {
  const std::string_view trimmed = trim(name);
  if (trimmed.empty()) throw ValidationError("User-defined GMPE name must not be empty.");
  return std::string(trimmed);
}

// Two different failures: a value that to_distance_measure_type rejects gets a general message in
// place of the original one, while a recognised measure outside the three accepted ones gets the
// message that lists them.
DistanceMeasureType validated_measure(const DistanceMeasureValue& value) {
  DistanceMeasureType measure{};
  try {
    measure = to_distance_measure_type(value);
  } catch (const ValidationError&) {
    throw ValidationError("Unsupported user-defined GMPE distance measure.");
  }
  if (measure != DistanceMeasureType::EPICENTRAL && measure != DistanceMeasureType::HYPOCENTRAL &&
      measure != DistanceMeasureType::JOYNER_BOORE) {
    throw ValidationError("User-defined GMPE v1 supports Repi, Rhypo, or Rjb distance only.");
  }
  return measure;
}

std::pair<double, double> validated_magnitude_range(std::pair<double, double> range) {
  const auto [min, max] = range;
  // The finiteness tests refuse NaN and infinite bounds, and the strict comparison refuses an
  // empty range such as [6, 6].
  if (!(std::isfinite(min) && std::isfinite(max) && min < max)) {
    throw ValidationError("User-defined GMPE magnitude_range must be [min, max] with min < max.");
  }
  return range;
}

std::pair<double, double> validated_distance_range(std::pair<double, double> range) {
  const auto [min, max] = range;
  // A minimum of exactly 0 km is accepted, a negative one is not.
  if (!(std::isfinite(min) && std::isfinite(max) && min >= 0.0 && min < max)) {
    throw ValidationError("User-defined GMPE distance_range_km must be [min, max] with 0 <= min < max.");
  }
  return range;
}

// A name that appears twice would leave one of its values unused; it is refused like any other
// unusable name.
GmpeCoefficients validated_coefficients(GmpeCoefficients coefficients) {
  for (auto it = coefficients.begin(); it != coefficients.end(); ++it) {
    const std::string& name = it->first;
    const double value = it->second;
    // Only the entries before the current one are searched, so an entry never matches itself. With
    // a, b, a the first a passes and the third entry is refused as a duplicate.
    const auto same_name = [&](const auto& earlier) { return earlier.first == name; };
    if (!is_formula_identifier(name) || is_reserved_formula_name(name) ||
        std::any_of(coefficients.begin(), it, same_name)) {
      throw ValidationError("Invalid coefficient name \"" + name + "\".");
    }
    if (!std::isfinite(value)) throw ValidationError("Coefficient \"" + name + "\" must be finite.");
  }
  return coefficients;
}

// Returns the text rather than the enumerator, because the definition stores, compares and writes
// the space as text.
std::string validated_mean_space(std::string space) {
  if (!mean_space_from_text(space)) {
    throw ValidationError("mean_space must be ln_g, log10_g, ln_cm_s2, or log10_cm_s2.");
  }
  return space;
}

std::string validated_sigma_space(std::string space) {
  if (!sigma_space_from_text(space)) throw ValidationError("sigma_space must be ln or log10.");
  return space;
}

// Called once for each formula on the stored coefficients, so both are compiled against the same
// names in the same order. Evaluation supplies the values in that order too.
std::vector<std::string> names_of(const GmpeCoefficients& coefficients) {
  std::vector<std::string> names;
  names.reserve(coefficients.size());
  for (const auto& coefficient : coefficients) names.push_back(coefficient.first);
  return names;
}

}  // namespace

// The match is exact: "LN_G" or "ln_g " with a trailing space gives no member. A new space needs
// an entry here, in the message of validated_mean_space and in the conversion of the evaluated
// mean.
std::optional<MeanSpace> mean_space_from_text(std::string_view text) noexcept {
  if (text == "ln_g") return MeanSpace::LN_G;
  if (text == "log10_g") return MeanSpace::LOG10_G;
  if (text == "ln_cm_s2") return MeanSpace::LN_CM_S2;
  if (text == "log10_cm_s2") return MeanSpace::LOG10_CM_S2;
  return std::nullopt;
}

std::optional<SigmaSpace> sigma_space_from_text(std::string_view text) noexcept {
  if (text == "ln") return SigmaSpace::LN;
  if (text == "log10") return SigmaSpace::LOG10;
  return std::nullopt;
}

// Members are initialised in declaration order, which is the order of the checks.
UserDefinedGmpeDefinition::UserDefinedGmpeDefinition(Fields fields)
    : name_(validated_name(fields.name)),
      region_(std::move(fields.region)),
      tectonic_regime_(std::move(fields.tectonic_regime)),
      distance_measure_(validated_measure(fields.distance_measure)),
      magnitude_range_(validated_magnitude_range(fields.magnitude_range)),
      distance_range_km_(validated_distance_range(fields.distance_range_km)),
      coefficients_(validated_coefficients(std::move(fields.coefficients))),
      mean_expression_(std::move(fields.mean_expression)),
      sigma_expression_(std::move(fields.sigma_expression)),
      mean_space_(validated_mean_space(std::move(fields.mean_space))),
      sigma_space_(validated_sigma_space(std::move(fields.sigma_space))),
      mean_formula_(compile_formula(mean_expression_, names_of(coefficients_))),
      sigma_formula_(compile_formula(sigma_expression_, names_of(coefficients_))) {}

// Coefficients compare by position as well as by content, so a=1, b=2 differs from b=2, a=1.
// Numbers compare exactly, without tolerance, and formulas as text, so "a+b" and "a + b" make two
// definitions unequal.
bool operator==(const UserDefinedGmpeDefinition& a, const UserDefinedGmpeDefinition& b) {
  return a.name_ == b.name_ && a.region_ == b.region_ && a.tectonic_regime_ == b.tectonic_regime_ &&
         a.distance_measure_ == b.distance_measure_ && a.magnitude_range_ == b.magnitude_range_ &&
         a.distance_range_km_ == b.distance_range_km_ && a.coefficients_ == b.coefficients_ &&
         a.mean_expression_ == b.mean_expression_ && a.sigma_expression_ == b.sigma_expression_ &&
         a.mean_space_ == b.mean_space_ && a.sigma_space_ == b.sigma_space_;
}

}  // namespace velmora
