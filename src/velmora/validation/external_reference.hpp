#pragma once

// Reference hazard curves from an independent engine, each for a problem that also exists as a
// Velmora project file, and their comparison with Velmora's curve of the same problem.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "velmora/validation/numeric_comparison.hpp"

namespace velmora {

// Reference rates at or below this are left out of a comparison: the engines' rates there are
// dominated by the far tails of the ground-motion distribution and agree to no stated tolerance.
inline constexpr double MIN_COMPARED_REFERENCE_RATE = 1e-8;

// The name of the one series a reference case is compared by.
inline constexpr std::string_view EXTERNAL_RATE_SERIES = "annual_exceedance_rate";

// One reference case: the problem, the external engine's annual exceedance rates per level, and the
// relative tolerance expected between the engines with its reason.
struct ExternalReferenceCase {
  std::string case_id;
  std::string source_type;        // "point", "fault" or "area"
  std::string engine;             // engine name and version, e.g. "OpenQuake hazardlib 3.21.0"
  std::string gmpe;               // the model's type name, the same in both engines
  std::string intensity_measure;  // "PGA" or "SA"
  std::optional<double> period_s;
  std::vector<double> intensity_levels;
  std::vector<double> annual_rates;
  double tolerance_relative;
  std::string tolerance_reason;
  std::filesystem::path project_file;  // the Velmora project of the same problem, beside the case file

  // "PGA", or "SA(T)" with the period in the six-digit general format.
  std::string intensity_measure_label() const;
};

// Reads a reference case file (fields "case", "kind", "engine", "gmpe", "imt", "period_s" for SA,
// "levels", "annual_rates", "tolerance_rel", "tolerance_reason", "velmora_project"). Throws
// std::invalid_argument naming the file when a field is missing or malformed, when levels and rates
// differ in length, or when the project file name is not a plain file name; file-system errors
// propagate.
ExternalReferenceCase load_external_reference_case(const std::filesystem::path& path);

// Compares Velmora's rates (one per level of the case) with the reference: one relative series at
// the case's tolerance over the levels whose reference rate exceeds MIN_COMPARED_REFERENCE_RATE,
// labelled by level. Throws ValidationError when the number of rates differs from the levels, or no
// level has a compared rate.
OpenQuakeCrossValidationResult cross_validate_external_case(const ExternalReferenceCase& reference,
                                                            std::span<const double> velmora_rates);

}  // namespace velmora
