#pragma once

// The release gate over a source tree: which evidence is missing, the internal checks that rest on
// it and on the automated checks, the external manifest, the readiness document and the verdict.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "velmora/release/readiness.hpp"
#include "velmora/release/tested_tree.hpp"

namespace velmora {

inline constexpr std::string_view DEFAULT_READINESS_OUTPUT = "validation_data/release_readiness_v0349.json";

struct ReleaseGateRequest {
  // The tree's root, absolute and resolved.
  std::filesystem::path root;
  // Where the readiness document goes: relative to the root unless absolute.
  std::filesystem::path output{DEFAULT_READINESS_OUTPUT};
  // The external-validation manifest: relative to the root unless absolute; it must lie within it.
  std::optional<std::filesystem::path> external_manifest;
  // Whether the automated checks ran and passed, and if not, why ("failed test: ...", ...).
  bool automated_checks_passed = false;
  std::vector<std::string> automated_check_failures;
  // The tree, commit and build folder the automated checks tested.
  std::optional<TestedTree> tested_tree;
};

struct ReleaseGateOutcome {
  ReleaseReadiness readiness;
  std::filesystem::path document;
  std::vector<std::string> missing_evidence;

  // 0 when release-ready, 2 when internally ready, otherwise 1.
  int exit_status() const noexcept;
  // One line of JSON: {"manifest": ..., "missing": [...], "reasons": [...], "status": ...}, keys
  // sorted, ", " and ": " between items, every character outside printable ASCII escaped as \uXXXX.
  std::string summary_line() const;
};

// Where the readiness document goes: `output` relative to the root unless absolute, ".." parts
// folded. A place in the tree must stay in it once every symbolic link on its way is followed;
// otherwise this throws std::invalid_argument naming `output`. A place outside the tree is taken as
// given.
std::filesystem::path readiness_document_path(const std::filesystem::path& root, const std::filesystem::path& output);

// Evaluates the tree and writes the readiness document. The reasons it gives are the automated
// checks' failures, then "missing evidence: PATH" for each missing evidence file, then a failed
// external manifest. Throws std::invalid_argument for an output path refused as above; file-system
// errors while hashing evidence or writing the document propagate.
ReleaseGateOutcome evaluate_release_gate(const ReleaseGateRequest& request);

}  // namespace velmora
