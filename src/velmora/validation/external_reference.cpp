/*
 * Reads a hazard curve computed by another engine from a JSON case file and compares Velmora's
 * rates with it level by level. Loading converts the parsed document to a case, checks it, and
 * then resolves the project name against the case file's folder. The comparison expects rates in
 * the same level order as the case, drops the levels with tiny reference rates and hands the rest
 * to one relative comparison.
 */
#include "velmora/validation/external_reference.hpp"

#include <stdexcept>
#include <string_view>
#include <utility>

#include "velmora/core/errors.hpp"
#include "velmora/core/format.hpp"
#include "velmora/core/json_reader.hpp"
#include "velmora/core/json_values.hpp"
#include "velmora/core/read_file.hpp"

namespace velmora {
namespace {

// The array test is explicit because a range-for over a nlohmann value also accepts objects and
// scalars, which would pass as lists of numbers.
std::vector<double> numbers_of(const Json& value) {
  if (!value.is_array()) throw std::invalid_argument("Value " + value.dump() + " is not an array.");
  std::vector<double> numbers;
  numbers.reserve(value.size());
  for (const Json& item : value) numbers.push_back(json_to_double(item));
  return numbers;
}

ExternalReferenceCase reference_case_of(const Json& data) {
  ExternalReferenceCase reference{
      .case_id = json_to_text(json_required(data, "case")),
      .source_type = json_to_text(json_required(data, "kind")),
      .engine = json_to_text(json_required(data, "engine")),
      .gmpe = json_to_text(json_required(data, "gmpe")),
      .intensity_measure = json_to_text(json_required(data, "imt")),
      .period_s = std::nullopt,
      .intensity_levels = numbers_of(json_required(data, "levels")),
      .annual_rates = numbers_of(json_required(data, "annual_rates")),
      .tolerance_relative = json_to_double(json_required(data, "tolerance_rel")),
      .tolerance_reason = json_to_text(json_required(data, "tolerance_reason")),
      .project_file = json_to_text(json_required(data, "velmora_project")),
  };
  // Every measure except PGA must give a period; a "period_s" in a PGA case is ignored.
  if (reference.intensity_measure != "PGA") reference.period_s = json_to_double(json_required(data, "period_s"));
  if (reference.intensity_levels.size() != reference.annual_rates.size()) {
    throw std::invalid_argument("The case's levels and annual rates differ in length.");
  }
  // The project must lie beside the case file: a name with a folder part could point anywhere.
  if (reference.project_file.empty() || reference.project_file != reference.project_file.filename() ||
      reference.project_file == "." || reference.project_file == "..") {
    // "sub/a.json" is refused because its filename() is "a.json". "." and ".." equal their own
    // filename(), so the condition has to name them.
    throw std::invalid_argument("The case's project file must be a plain file name.");
  }
  return reference;
}

}  // namespace

std::string ExternalReferenceCase::intensity_measure_label() const {
  // SA with a period of 0.2 gives "SA(0.2)"; without a period the measure stands alone.
  return period_s ? intensity_measure + "(" + format_general(*period_s) + ")" : intensity_measure;
}

ExternalReferenceCase load_external_reference_case(const std::filesystem::path& path) {
  // Reading stays outside the try, so a file-system error is not reported as a malformed case.
  const std::string text = read_file(path);
  try {
    ExternalReferenceCase reference = reference_case_of(parse_json_strict(text));
    // Joined only after the plain-name check: "cases/a.json" naming "p.json" gives "cases/p.json".
    reference.project_file = path.parent_path() / reference.project_file;
    return reference;
  } catch (const std::invalid_argument& error) {
    throw std::invalid_argument("External reference case " + path.filename().string() +
                                " is malformed: " + error.what());
  }
}

OpenQuakeCrossValidationResult cross_validate_external_case(const ExternalReferenceCase& reference,
                                                            std::span<const double> velmora_rates) {
  // Only the levels are counted here; the loop also indexes annual_rates and relies on the equal
  // lengths that loading enforces.
  if (velmora_rates.size() != reference.intensity_levels.size()) {
    throw ValidationError("Velmora's curve must have one rate per level of the reference case.");
  }
  std::vector<std::string> labels;
  std::vector<double> velmora_values;
  std::vector<double> reference_values;
  for (std::size_t i = 0; i < velmora_rates.size(); ++i) {
    // The limit itself is skipped: 1e-8 is left out, 2e-8 is compared. This also drops zero rates,
    // against which a relative error is undefined.
    if (reference.annual_rates[i] <= MIN_COMPARED_REFERENCE_RATE) continue;
    labels.push_back(format_shortest(reference.intensity_levels[i]));
    velmora_values.push_back(velmora_rates[i]);
    reference_values.push_back(reference.annual_rates[i]);
  }
  if (labels.empty()) throw ValidationError("The reference case has no level with a compared rate.");
  std::vector<ComparisonSeries> series{compare_relative({.name = EXTERNAL_RATE_SERIES,
                                                         .labels = labels,
                                                         .velmora_values = velmora_values,
                                                         .reference_values = reference_values,
                                                         .tolerance = reference.tolerance_relative})};
  return OpenQuakeCrossValidationResult(reference.case_id, std::move(series));
}

}  // namespace velmora
