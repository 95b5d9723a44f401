#pragma once

// The release gate over a source tree: which evidence is missing, the internal checks that rest on
// it and on the automated checks, the external manifest, the readiness document and the verdict.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "velmora/release/child_process.hpp"
#include "velmora/release/readiness.hpp"

namespace velmora {

inline constexpr std::string_view DEFAULT_READINESS_OUTPUT = "validation_data/release_readiness_v0349.json";

// The automated checks: CTest in quiet mode over the build tree this program was configured in,
// both named by absolute paths fixed at configure time. Nothing of the tree under review chooses
// the program, its arguments or where it is found; the tree's root only becomes the working folder.
ChildProcessRequest automated_check_command(const std::filesystem::path& root);

struct ReleaseGateRequest {
  // The tree's root, absolute and resolved.
  std::filesystem::path root;
  // Where the readiness document goes: relative to the root unless absolute.
  std::filesystem::path output{DEFAULT_READINESS_OUTPUT};
  // The external-validation manifest: relative to the root unless absolute.
  std::optional<std::filesystem::path> external_manifest;
  // Whether the automated checks ran and passed.
  bool automated_checks_passed = false;
};

struct ReleaseGateOutcome {
  ReleaseReadiness readiness;
  std::filesystem::path document;
  std::vector<std::string> missing_evidence;

  // 0 when release-ready, 2 when internally ready, otherwise 1.
  int exit_status() const noexcept;
  // One line of JSON: {"manifest": ..., "missing": [...], "status": ...}, keys sorted, ", " and ": "
  // between items, every character outside printable ASCII escaped as \uXXXX.
  std::string summary_line() const;
};

// Evaluates the tree and writes the readiness document. File-system errors while hashing evidence or
// writing the document propagate.
ReleaseGateOutcome evaluate_release_gate(const ReleaseGateRequest& request);

}  // namespace velmora
