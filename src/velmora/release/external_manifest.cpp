/*
 * Builds, validates and audits the JSON manifest of comparisons with an external engine.
 * Validation turns a bad manifest into a message and demands that all cases passed; the audit
 * throws on a malformed document but merely skips cases that did not pass. The builder writes the
 * keys the other two read, so a key or status renamed in one place must be renamed in the others.
 * A built manifest can hold failed cases, and validation then rejects it.
 */
#include "velmora/release/external_manifest.hpp"

#include <algorithm>
#include <optional>
#include <set>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "velmora/core/format.hpp"
#include "velmora/core/json_reader.hpp"
#include "velmora/core/read_file.hpp"
#include "velmora/core/text.hpp"
#include "velmora/release/evidence.hpp"

namespace velmora {
namespace {

constexpr std::string_view PASSED = "PASS";

// The tests run from presence to type to content, so the string is read only when it is one.
// Callers make sure beforehand that they pass an object.
bool is_non_blank_text(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() && !is_blank(found->get_ref<const std::string&>());
}

bool record_passed(const Json& record) {
  const auto status = record.find("status");
  return status != record.end() && status->is_string() && status->get_ref<const std::string&>() == PASSED;
}

ManifestValidation invalid(std::string message) { return {.valid = false, .message = std::move(message)}; }

// The manifest's document, or nothing when it cannot be read or is not UTF-8 JSON.
std::optional<Json> read_manifest(const std::filesystem::path& path) {
  // Just these two kinds of exception count as an unreadable manifest; anything else, such as
  // running out of memory, still reaches the caller.
  try {
    return parse_json_strict(read_file(path));
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  } catch (const std::filesystem::filesystem_error&) {
    return std::nullopt;
  }
}

// Returns nothing when all cases are in order, otherwise the failure of the first bad one. An
// array without cases would pass here, so the caller rules that out first.
std::optional<ManifestValidation> check_cases(const Json& cases) {
  std::set<std::string> seen;
  for (const Json& record : cases) {
    if (!record.is_object()) return invalid("Every external comparison case must be an object.");
    // The id goes into the set only once it is known to be non-blank text; a failed insertion
    // reveals a duplicate. Ids are compared exactly, so two that differ in case are distinct.
    if (!is_non_blank_text(record, "case_id") || !seen.insert(record["case_id"].get<std::string>()).second) {
      return invalid("External comparison case ids must be non-empty and unique.");
    }
    if (!record_passed(record)) {
      return invalid("External comparison case '" + record["case_id"].get<std::string>() + "' has not passed.");
    }
  }
  return std::nullopt;
}

// A path below the root, written with forward slashes.
std::string relative_to_root(const std::filesystem::path& root, const std::filesystem::path& file) {
  // Both sides are resolved first, so links and ".." parts cannot disguise where the file lies.
  // Under root /r, /r/a/b.json gives a/b.json, whereas /s/b.json gives ../s/b.json and is refused
  // below. An empty result means that no relative path exists.
  const std::filesystem::path relative =
      std::filesystem::weakly_canonical(file).lexically_relative(std::filesystem::weakly_canonical(root));
  if (relative.empty() || *relative.begin() == "..") {
    throw std::invalid_argument("Comparison file " + file.string() + " lies outside the root.");
  }
  return relative.generic_string();
}

// Two significant digits: the figure a reader needs, stable against last-digit differences.
double rounded_error(double error) { return *parse_decimal(format_general(error, 2)); }

Json manifest_case(const std::filesystem::path& root, const ExternalCaseComparison& comparison) {
  const ExternalReferenceCase& reference = comparison.reference;
  std::size_t compared_levels = 0;
  double maximum_relative_error = 0.0;
  // All series of a case are folded into one record: series of 20 and 15 points with largest
  // errors 0.01 and 0.03 give 35 levels and 0.03.
  for (const ComparisonSeries& series : comparison.result.series()) {
    compared_levels += series.points().size();
    maximum_relative_error = std::max(maximum_relative_error, series.maximum_relative_error());
  }
  Json record = Json::object();
  record["case_id"] = reference.case_id;
  record["source_type"] = reference.source_type;
  record["imt"] = reference.intensity_measure_label();
  record["gmpe"] = reference.gmpe;
  record["metric"] = std::string(RELATIVE_METRIC);
  record["tolerance"] = reference.tolerance_relative;
  record["compared_levels"] = compared_levels;
  // Rounding affects only the recorded figure; the status below comes from the comparison itself,
  // so it cannot tip a case over its tolerance.
  record["maximum_relative_error"] = rounded_error(maximum_relative_error);
  // For each file the relative path is worked out before the digest, so a file outside the root
  // throws before it is read for hashing.
  record["reference_file"] = relative_to_root(root, comparison.reference_file);
  record["reference_sha256"] = sha256_file(comparison.reference_file);
  record["project_file"] = relative_to_root(root, reference.project_file);
  record["project_sha256"] = sha256_file(reference.project_file);
  record["status"] = comparison.result.passed() ? "PASS" : "FAIL";
  return record;
}

}  // namespace

ManifestValidation validate_external_manifest(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return invalid("External-validation manifest does not exist.");
  const std::optional<Json> manifest = read_manifest(path);
  if (!manifest) return invalid("External-validation manifest is not valid UTF-8 JSON.");
  // For a document that is not an object the end iterator merely fills the variable; the condition
  // below tests the document's type first and stops there.
  const auto schema = manifest->is_object() ? manifest->find("schema") : manifest->end();
  if (!manifest->is_object() || schema == manifest->end() || !schema->is_string() ||
      schema->get_ref<const std::string&>() != EXTERNAL_MANIFEST_SCHEMA) {
    return invalid("External-validation manifest schema must be " + std::string(EXTERNAL_MANIFEST_SCHEMA) + ".");
  }
  if (!is_non_blank_text(*manifest, "engine") || !is_non_blank_text(*manifest, "engine_version")) {
    return invalid("External engine name and version are required.");
  }
  const auto cases = manifest->find("comparison_cases");
  if (cases == manifest->end() || !cases->is_array() || cases->empty()) {
    return invalid("At least one external comparison case is required.");
  }
  if (std::optional<ManifestValidation> failure = check_cases(*cases)) return *failure;
  return {.valid = true, .message = "Independent external comparison manifest is valid and all cases passed."};
}

// Does not check the schema, engine or case ids, so a good audit does not replace
// validate_external_manifest.
BenchmarkCoverageAudit audit_external_benchmark_coverage(const std::filesystem::path& path) {
  const Json manifest = parse_json_strict(read_file(path));
  if (!manifest.is_object()) throw std::invalid_argument("External-validation manifest must be a JSON object.");
  // Without the key the array is empty and all required combinations come out as missing; a key
  // holding something other than an array throws below.
  const Json cases = manifest.contains("comparison_cases") ? manifest["comparison_cases"] : Json::array();
  if (!cases.is_array()) throw std::invalid_argument("External comparison cases must be an array.");
  std::set<std::string> recorded;
  for (const Json& record : cases) {
    if (!record.is_object() || !record_passed(record)) continue;
    const auto source_type = record.find("source_type");
    const auto imt = record.find("imt");
    if (source_type != record.end() && source_type->is_string() && imt != record.end() && imt->is_string()) {
      const std::string& type = source_type->get_ref<const std::string&>();
      // Only the measure is folded to upper case; the source type must match exactly. An "area"
      // case with "sa(0.2)" becomes area:SA, and a "fault" case with "pga" becomes fault:PGA.
      const std::string measure = ascii_upper(imt->get_ref<const std::string&>());
      if (type == "area" || type == "fault" || type == "point") {
        recorded.insert(type + ":" + (measure.starts_with("SA") ? std::string("SA") : measure));
      }
    }
  }
  // A second pass over the passed cases: national-model point benchmarks are named, not typed.
  for (const Json& record : cases) {
    if (!record.is_object() || !record_passed(record)) continue;
    const auto case_id = record.find("case_id");
    const std::string id =
        case_id != record.end() && case_id->is_string() ? ascii_upper(case_id->get_ref<const std::string&>()) : "";
    // Neither source type nor measure is consulted here: the id "ac10-gmpe-pga" is enough for
    // point:PGA. The set absorbs a key that the first pass already recorded.
    if (id.find("PGA") != std::string::npos && (id.find("POINT") != std::string::npos || id.starts_with("AC10-GMPE"))) {
      recorded.insert("point:PGA");
    }
  }
  BenchmarkCoverageAudit audit;
  // Walking the required keys fixes the order and puts each key in exactly one list. Recorded
  // combinations outside them, such as point:PGV, drop out here.
  for (std::string_view key : REQUIRED_BENCHMARK_COVERAGE) {
    (recorded.contains(std::string(key)) ? audit.observed : audit.missing).emplace_back(key);
  }
  return audit;
}

Json build_external_validation_manifest(const std::filesystem::path& root,
                                        std::span<const ExternalCaseComparison> comparisons) {
  if (comparisons.empty()) throw std::invalid_argument("An external-validation manifest needs a comparison.");
  const std::string& engine = comparisons.front().reference.engine;
  // Splitting at the last space lets the name itself contain spaces: "Some Engine 2" gives "Some
  // Engine" and "2". A text without a space, or with nothing after the last one, is refused below.
  const std::size_t space = engine.rfind(' ');
  if (space == std::string::npos || is_blank(engine.substr(0, space)) || is_blank(engine.substr(space + 1))) {
    throw std::invalid_argument("The external engine \"" + engine + "\" has no name and version.");
  }
  Json cases = Json::array();
  for (const ExternalCaseComparison& comparison : comparisons) {
    // The whole text is compared, so the same engine in two versions is refused as well.
    if (comparison.reference.engine != engine) {
      throw std::invalid_argument("The comparisons of one manifest must share one external engine.");
    }
    cases.push_back(manifest_case(root, comparison));
  }
  Json manifest = Json::object();
  manifest["schema"] = std::string(EXTERNAL_MANIFEST_SCHEMA);
  manifest["engine"] = engine.substr(0, space);
  manifest["engine_version"] = engine.substr(space + 1);
  manifest["comparison_cases"] = std::move(cases);
  return manifest;
}

}  // namespace velmora
