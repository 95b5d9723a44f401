#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velmora/core/json_fwd.hpp"
#include "velmora/gmpe/gmpe_input.hpp"
#include "velmora/gmpe/user_defined/compiled_formula.hpp"

namespace velmora {

// Schema tag of the user-model JSON file.
inline constexpr std::string_view USER_GMPE_SCHEMA = "velmora.user_gmpe.v1";

// Named coefficients in their given order.
using GmpeCoefficients = std::vector<std::pair<std::string, double>>;

// Units of the median formula's value: ln or log10 of PGA in g or in cm/s².
enum class MeanSpace { LN_G, LOG10_G, LN_CM_S2, LOG10_CM_S2 };
// Units of the sigma formula's value.
enum class SigmaSpace { LN, LOG10 };

// "ln_g", "log10_g", "ln_cm_s2", "log10_cm_s2"; other texts are no member.
std::optional<MeanSpace> mean_space_from_text(std::string_view text) noexcept;
// "ln", "log10".
std::optional<SigmaSpace> sigma_space_from_text(std::string_view text) noexcept;

// A PGA model defined by the user: applicability ranges, named coefficients and two formulas.
// Immutable; validated completely on construction, both formulas compiled.
class UserDefinedGmpeDefinition {
 public:
  struct Fields {
    std::string name;
    std::string region;
    std::string tectonic_regime;
    DistanceMeasureValue distance_measure = std::string();
    std::pair<double, double> magnitude_range{};
    std::pair<double, double> distance_range_km{};
    GmpeCoefficients coefficients;
    std::string mean_expression;
    std::string sigma_expression;
    std::string mean_space = "ln_g";
    std::string sigma_space = "ln";
  };

  // Checks in this order, raising ValidationError at the first failure: the name (trimmed, not
  // empty), the distance measure (Repi, Rhypo or Rjb), the magnitude then the distance range, the
  // coefficients one by one (name, then value), the mean then the sigma space, the mean then the
  // sigma formula.
  explicit UserDefinedGmpeDefinition(Fields fields);

  const std::string& name() const noexcept { return name_; }
  const std::string& region() const noexcept { return region_; }
  const std::string& tectonic_regime() const noexcept { return tectonic_regime_; }
  DistanceMeasureType distance_measure() const noexcept { return distance_measure_; }
  std::pair<double, double> magnitude_range() const noexcept { return magnitude_range_; }
  std::pair<double, double> distance_range_km() const noexcept { return distance_range_km_; }
  const GmpeCoefficients& coefficients() const noexcept { return coefficients_; }
  const std::string& mean_expression() const noexcept { return mean_expression_; }
  const std::string& sigma_expression() const noexcept { return sigma_expression_; }
  const std::string& mean_space() const noexcept { return mean_space_; }
  const std::string& sigma_space() const noexcept { return sigma_space_; }
  const CompiledFormula& mean_formula() const noexcept { return mean_formula_; }
  const CompiledFormula& sigma_formula() const noexcept { return sigma_formula_; }

  // The file object: "schema", "name", "region", "tectonic_regime", "distance_measure" (its text),
  // "magnitude_range" and "distance_range_km" ([min, max]), "coefficients" (in order),
  // "mean_expression", "sigma_expression", "mean_space", "sigma_space".
  Json to_dict() const;
  // Reads the object of to_dict; "region" and "tectonic_regime" default to "User Defined",
  // "coefficients" to none, the spaces to "ln_g" and "ln". A missing or other "schema" raises
  // its own ValidationError, and so does a key the object does not have, as DocumentValue words
  // it ("sigma_spaces: unknown key (did you mean "sigma_space"?)."); every other failure raises
  // "User-defined GMPE JSON contains invalid or missing fields." with the specific error as its
  // nested cause.
  static UserDefinedGmpeDefinition from_dict(const Json& data);

  // Writes the object of to_dict as UTF-8 JSON (two-space indent, one member or element a line,
  // non-ASCII text unescaped, shortest round-trip numbers, a final line break), replacing the file
  // atomically. Returns `path`. Write failures are std::filesystem::filesystem_error.
  std::filesystem::path to_json_file(const std::filesystem::path& path) const;
  // Reads and parses a file, then from_dict. An unreadable file, invalid JSON or invalid UTF-8,
  // or a key repeated within one object: "Could not read user-defined GMPE JSON: {reason}"; a
  // root that is no object: "User-defined GMPE JSON root must be an object.".
  static UserDefinedGmpeDefinition from_json_file(const std::filesystem::path& path);

  // Same fields; the compiled formulas follow from them.
  friend bool operator==(const UserDefinedGmpeDefinition& a, const UserDefinedGmpeDefinition& b);

 private:
  std::string name_;
  std::string region_;
  std::string tectonic_regime_;
  DistanceMeasureType distance_measure_;
  std::pair<double, double> magnitude_range_;
  std::pair<double, double> distance_range_km_;
  GmpeCoefficients coefficients_;
  std::string mean_expression_;
  std::string sigma_expression_;
  std::string mean_space_;
  std::string sigma_space_;
  CompiledFormula mean_formula_;
  CompiledFormula sigma_formula_;
};

}  // namespace velmora
