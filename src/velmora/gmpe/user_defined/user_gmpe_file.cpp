// The JSON form of user-defined GMPE definitions and its file.

#include <stdexcept>
#include <string_view>
#include <system_error>

#include "velmora/core/atomic_file.hpp"
#include "velmora/core/document_value.hpp"
#include "velmora/core/errors.hpp"
#include "velmora/core/json_reader.hpp"
#include "velmora/core/json_writer.hpp"
#include "velmora/core/read_file.hpp"
#include "velmora/gmpe/user_defined/user_gmpe_definition.hpp"

namespace velmora {
namespace {

// Stands in for a missing region or tectonic regime.
constexpr const char* DEFAULT_DESCRIPTION = "User Defined";

// The keys of the file object, in the order they are written.
constexpr std::string_view DEFINITION_KEYS[] = {"schema",
                                                "name",
                                                "region",
                                                "tectonic_regime",
                                                "distance_measure",
                                                "magnitude_range",
                                                "distance_range_km",
                                                "coefficients",
                                                "mean_expression",
                                                "sigma_expression",
                                                "mean_space",
                                                "sigma_space"};

// The fallback applies only when the key is absent. A key that is present, even with a null value,
// goes through json_to_text instead.
std::string optional_text(const Json& data, const char* key, const char* fallback) {
  const auto found = data.find(key);
  return found == data.end() ? std::string(fallback) : json_to_text(*found);
}

// Checks the shape only. [5, 8] becomes the pair 5.0, 8.0, and [8, 5] passes here too; the
// definition's constructor is what refuses the reversed order.
std::pair<double, double> range_of(const Json& data, const char* key) {
  const Json& value = json_required(data, key);
  if (!value.is_array() || value.size() != 2) {
    throw std::invalid_argument(std::string("\"") + key + "\" must be an array of two numbers.");
  }
  return {json_to_double(value[0]), json_to_double(value[1])};
}

// A missing "coefficients" key means a formula without coefficients and gives an empty list,
// whereas a value of another type, such as an array, is an error. Names and finiteness are left to
// the definition's constructor.
GmpeCoefficients coefficients_of(const Json& data) {
  GmpeCoefficients coefficients;
  const auto found = data.find("coefficients");
  if (found == data.end()) return coefficients;
  if (!found->is_object()) throw std::invalid_argument("\"coefficients\" must be an object.");
  for (const auto& [name, value] : found->items()) coefficients.emplace_back(name, json_to_double(value));
  return coefficients;
}

// Gives file and syntax failures the same opening words. Being noreturn, it lets the callers end
// in a catch block without returning a value.
[[noreturn]] void throw_unreadable(const std::string& reason) {
  throw ValidationError("Could not read user-defined GMPE JSON: " + reason);
}

std::string read_definition_file(const std::filesystem::path& path) {
  try {
    return read_file(path);
  } catch (const std::filesystem::filesystem_error& error) {
    // Passes on only the system's reason, leaving out the path and the rest of the exception's own
    // text.
    throw_unreadable(error.code().message());
  }
}

// Strict parsing: a key repeated within one object, of which the JSON library would keep only the
// last value unseen, is refused like a syntax error.
Json parse_document(const std::string& text) {
  // Only std::invalid_argument is translated; any other exception type passes through unchanged.
  try {
    return parse_json_strict(text);
  } catch (const std::invalid_argument& error) {
    throw_unreadable(error.what());
  }
}

}  // namespace

Json UserDefinedGmpeDefinition::to_dict() const {
  // Names are unique after validation, so no assignment here overwrites an earlier coefficient.
  Json coefficients = Json::object();
  for (const auto& [name, value] : coefficients_) coefficients[name] = value;
  return {
      {"schema", std::string(USER_GMPE_SCHEMA)},
      {"name", name_},
      {"region", region_},
      {"tectonic_regime", tectonic_regime_},
      {"distance_measure", std::string(to_text(distance_measure_))},
      {"magnitude_range", Json::array({magnitude_range_.first, magnitude_range_.second})},
      {"distance_range_km", Json::array({distance_range_km_.first, distance_range_km_.second})},
      {"coefficients", std::move(coefficients)},
      {"mean_expression", mean_expression_},
      {"sigma_expression", sigma_expression_},
      {"mean_space", mean_space_},
      {"sigma_space", sigma_space_},
  };
}

// Failures are reported with std::throw_with_nested: the caller sees the one documented message
// and reaches the specific error with std::rethrow_if_nested.
UserDefinedGmpeDefinition UserDefinedGmpeDefinition::from_dict(const Json& data) {
  // The schema is checked before anything else, so a document of another kind is reported as such
  // and not as a list of unknown or missing keys. The type test must precede get_ref, which
  // requires the value to be a string.
  const auto schema = data.find("schema");
  if (schema == data.end() || !schema->is_string() || schema->get_ref<const std::string&>() != USER_GMPE_SCHEMA) {
    throw ValidationError("User-defined GMPE schema must be \"velmora.user_gmpe.v1\".");
  }
  // Stays outside the try block so that the message about an unknown key reaches the caller
  // directly, not as a nested cause.
  DocumentValue(data).require_object(DEFINITION_KEYS);
  try {
    // The initialisers run in the order written, and all of them before the constructor's own
    // checks. With an empty name and a three-element magnitude_range, the nested cause is
    // therefore the range error, not the name error.
    return UserDefinedGmpeDefinition({
        .name = json_to_text(json_required(data, "name")),
        .region = optional_text(data, "region", DEFAULT_DESCRIPTION),
        .tectonic_regime = optional_text(data, "tectonic_regime", DEFAULT_DESCRIPTION),
        .distance_measure = json_to_text(json_required(data, "distance_measure")),
        .magnitude_range = range_of(data, "magnitude_range"),
        .distance_range_km = range_of(data, "distance_range_km"),
        .coefficients = coefficients_of(data),
        .mean_expression = json_to_text(json_required(data, "mean_expression")),
        .sigma_expression = json_to_text(json_required(data, "sigma_expression")),
        .mean_space = optional_text(data, "mean_space", "ln_g"),
        .sigma_space = optional_text(data, "sigma_space", "ln"),
    });
  } catch (const std::invalid_argument&) {
    // Must be called inside the handler, since it attaches the exception being handled as the
    // nested cause.
    std::throw_with_nested(ValidationError("User-defined GMPE JSON contains invalid or missing fields."));
  }
}

std::filesystem::path UserDefinedGmpeDefinition::to_json_file(const std::filesystem::path& path) const {
  // The whole text is built before the write starts, so a failure while serialising leaves an
  // existing file as it was.
  write_file_atomically(path, write_json(to_dict(), {.final_newline = true}));
  return path;
}

UserDefinedGmpeDefinition UserDefinedGmpeDefinition::from_json_file(const std::filesystem::path& path) {
  const Json data = parse_document(read_definition_file(path));
  // Tested ahead of from_dict, whose first step is the schema lookup; without this a root array
  // would not get the message about the root.
  if (!data.is_object()) throw ValidationError("User-defined GMPE JSON root must be an object.");
  return from_dict(data);
}

}  // namespace velmora
