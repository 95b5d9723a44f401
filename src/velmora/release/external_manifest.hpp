#pragma once

// The external-validation manifest: a self-asserted record that comparisons with an independent
// engine were made and passed. The release gate validates it and records its digest; the coverage
// audit says which source-type and intensity-measure combinations it covers.

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/core/json_values.hpp"
#include "velmora/validation/external_reference.hpp"
#include "velmora/validation/numeric_comparison.hpp"

namespace velmora {

inline constexpr std::string_view EXTERNAL_MANIFEST_SCHEMA = "velmora.external-validation/1.0";

inline constexpr std::array<std::string_view, 6> REQUIRED_BENCHMARK_COVERAGE{
    "point:PGA", "point:SA", "area:PGA", "area:SA", "fault:PGA", "fault:SA",
};

struct ManifestValidation {
  bool valid;
  std::string message;
};

// Checks a manifest file; the first failing rule gives the message: the file exists as a regular
// file; it is UTF-8 JSON; it is an object with the schema above; it names a non-blank engine and
// engine version; it has a non-empty "comparison_cases" array; every case is an object with a unique
// non-blank "case_id" and the status "PASS". Never throws for a bad manifest.
ManifestValidation validate_external_manifest(const std::filesystem::path& path);

// The coverage keys a manifest's passed cases show, and those it lacks, both in the order of
// REQUIRED_BENCHMARK_COVERAGE.
struct BenchmarkCoverageAudit {
  std::vector<std::string> observed;
  std::vector<std::string> missing;

  bool complete() const noexcept { return missing.empty(); }
};

// Reads the manifest (a missing "comparison_cases" counts as none) and records, for every case with
// status "PASS", "{source_type}:{family}" (family "SA" for any SA(...) measure, else the measure in
// upper case), and "point:PGA" for a case ID that holds PGA and either holds POINT or begins with
// AC10-GMPE (case ignored). Throws std::invalid_argument for text that is not a JSON object, and
// std::filesystem::filesystem_error for a file that cannot be read.
BenchmarkCoverageAudit audit_external_benchmark_coverage(const std::filesystem::path& path);

// One reference case compared with Velmora's curve of the same problem.
struct ExternalCaseComparison {
  std::filesystem::path reference_file;
  ExternalReferenceCase reference;
  OpenQuakeCrossValidationResult result;
};

// The manifest that records the comparisons, in the given order: the engine and its version (from
// the cases, which must share one engine), and per case its ID, source type, measure, model,
// tolerance, the number of compared levels, the largest relative error (two significant digits),
// the case and project files relative to `root` with their SHA-256 digests, and its status ("PASS"
// or "FAIL"). Throws std::invalid_argument when there is no comparison, the cases name different
// engines or an engine without a version, or a file lies outside the root.
Json build_external_validation_manifest(const std::filesystem::path& root,
                                        std::span<const ExternalCaseComparison> comparisons);

}  // namespace velmora
