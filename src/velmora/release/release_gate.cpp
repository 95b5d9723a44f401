/*
 * Turns the evidence files missing from a source tree and the outcome of its automated checks into
 * a verdict, and writes that verdict as a JSON document. The list of missing files is worked out
 * first, because the internal checks, the blocking reasons and the returned outcome draw on it.
 * The output path is resolved last, just before the write, so a refused path throws after the
 * evidence has been gathered and nothing is written. The outcome then gives the caller an exit
 * status and a one-line summary.
 */
#include "velmora/release/release_gate.hpp"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

#include "velmora/core/json_writer.hpp"
#include "velmora/release/evidence.hpp"
#include "velmora/results/project_results.hpp"

namespace velmora {
namespace {

// A case-sensitive substring search over the whole path. With no paths the result is false, so a
// check that negates it passes when nothing is missing.
bool any_contains(const std::vector<std::string>& paths, std::initializer_list<std::string_view> parts) {
  return std::any_of(paths.begin(), paths.end(), [&](const std::string& path) {
    return std::any_of(parts.begin(), parts.end(),
                       [&](std::string_view part) { return path.find(part) != std::string::npos; });
  });
}

// Compares whole path components, so with root /a/tree the path /a/tree2/x is outside, since tree2
// differs from tree. Symbolic links are not followed here.
bool lexically_within(const std::filesystem::path& path, const std::filesystem::path& root) {
  const auto [root_end, path_end] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return root_end == root.end();
}

std::string ascii_json(const Json& value) { return write_json(value, {.ascii_only = true, .compact = true}); }

std::string ascii_json_list(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + ascii_json(item);
  return "[" + text + "]";
}

std::vector<std::string> gate_reasons(const ReleaseGateRequest& request, const std::vector<std::string>& missing) {
  std::vector<std::string> reasons = request.automated_check_failures;
  // A caller that reports failure without a cause still gets one reason for it in the document.
  if (!request.automated_checks_passed && reasons.empty()) {
    reasons.push_back("failed check: " + std::string(CORE_REGRESSION_CHECK) + " (the automated checks did not pass)");
  }
  for (const std::string& path : missing) reasons.push_back("missing evidence: " + path);
  return reasons;
}

}  // namespace

int ReleaseGateOutcome::exit_status() const noexcept {
  // A release-ready tree passes the internal test too, so asking in the other order would return 2
  // for it.
  if (readiness.release_ready()) return 0;
  return readiness.internal_ready() ? 2 : 1;
}

std::string ReleaseGateOutcome::summary_line() const {
  return "{\"manifest\": " + ascii_json(document.string()) + ", \"missing\": " + ascii_json_list(missing_evidence) +
         ", \"reasons\": " + ascii_json_list(readiness.reasons()) + ", \"status\": " + ascii_json(readiness.status()) +
         "}";
}

std::filesystem::path readiness_document_path(const std::filesystem::path& root, const std::filesystem::path& output) {
  const std::filesystem::path path = (output.is_absolute() ? output : root / output).lexically_normal();
  // Folding the dots settles the path only as text, hence the second test for links. With root
  // /a/tree the output ../out.json becomes /a/out.json, which skips the test and is returned as it
  // is.
  if (lexically_within(path, root) && !place_within_root(root, path)) {
    throw std::invalid_argument("The readiness document path " + output.string() +
                                " leads outside the repository root through a symbolic link.");
  }
  return path;
}

ReleaseGateOutcome evaluate_release_gate(const ReleaseGateRequest& request) {
  const std::filesystem::path& root = request.root;
  std::vector<std::string> missing = verify_evidence_files(root, REQUIRED_EVIDENCE);
  // Only the core regression check depends on the automated checks; the other three look at
  // missing files alone. One missing file whose path contains Akkar therefore fails both the core
  // and the GMPE check.
  ReadinessInputs inputs{
      .internal_statuses =
          {
              {std::string(CORE_REGRESSION_CHECK), request.automated_checks_passed && missing.empty()},
              {std::string(TURKIYE_GMPE_CHECK), !any_contains(missing, {"Kayabali", "Gulkan", "Akkar"})},
              {std::string(SOURCE_AND_DISTANCE_CHECK),
               !any_contains(missing, {"HazardIntegration", "NamedFault", "AreaSource"})},
              {std::string(OUTPUT_INTEGRITY_CHECK),
               std::find(missing.begin(), missing.end(), "validation_reports/OutputManagerContract.md") ==
                   missing.end()},
          },
      .external_manifest = request.external_manifest,
      .root = root,
      .evidence_files = collect_evidence_files(root, REQUIRED_EVIDENCE),
      .tested_tree = request.tested_tree,
      .reasons = gate_reasons(request, missing),
  };
  ReleaseReadiness readiness = build_release_readiness(std::string(SOFTWARE_VERSION), inputs);
  // The place is checked just before the write: links in the tree may have changed while its own
  // build and tests ran.
  std::filesystem::path document = readiness.write(readiness_document_path(root, request.output));
  return {.readiness = std::move(readiness), .document = std::move(document), .missing_evidence = std::move(missing)};
}

}  // namespace velmora
