#include "velmora/release/release_gate.hpp"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "velmora/core/json_writer.hpp"
#include "velmora/results/project_results.hpp"

namespace velmora {
namespace {

bool any_contains(const std::vector<std::string>& paths, std::initializer_list<std::string_view> parts) {
  return std::any_of(paths.begin(), paths.end(), [&](const std::string& path) {
    return std::any_of(parts.begin(), parts.end(),
                       [&](std::string_view part) { return path.find(part) != std::string::npos; });
  });
}

std::filesystem::path under_root(const std::filesystem::path& root, const std::filesystem::path& path) {
  return path.is_absolute() ? path : root / path;
}

std::string ascii_json(const Json& value) { return write_json(value, {.ascii_only = true, .compact = true}); }

}  // namespace

ChildProcessRequest automated_check_command(const std::filesystem::path& root) {
  return {.arguments = {VELMORA_CTEST_COMMAND, "--test-dir", VELMORA_BUILD_DIRECTORY, "--quiet"},
          .working_directory = root};
}

int ReleaseGateOutcome::exit_status() const noexcept {
  if (readiness.release_ready()) return 0;
  return readiness.internal_ready() ? 2 : 1;
}

std::string ReleaseGateOutcome::summary_line() const {
  std::string items;
  for (const std::string& path : missing_evidence) items += (items.empty() ? "" : ", ") + ascii_json(path);
  return "{\"manifest\": " + ascii_json(document.string()) + ", \"missing\": [" + items +
         "], \"status\": " + ascii_json(readiness.status()) + "}";
}

ReleaseGateOutcome evaluate_release_gate(const ReleaseGateRequest& request) {
  const std::filesystem::path& root = request.root;
  std::vector<std::string> missing = verify_evidence_files(root, REQUIRED_EVIDENCE);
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
      .external_manifest = request.external_manifest
                               ? std::optional<std::filesystem::path>(under_root(root, *request.external_manifest))
                               : std::nullopt,
      .evidence_files = collect_evidence_files(root, REQUIRED_EVIDENCE),
  };
  ReleaseReadiness readiness = build_release_readiness(std::string(SOFTWARE_VERSION), inputs);
  std::filesystem::path document = readiness.write(under_root(root, request.output));
  return {.readiness = std::move(readiness), .document = std::move(document), .missing_evidence = std::move(missing)};
}

}  // namespace velmora
