#pragma once

// The release-readiness record: five checks (four internal, one external) with their evidence, the
// evidence files with their digests, the tree that was tested, the verdict derived from the checks
// and the reasons that block it.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/core/json_values.hpp"
#include "velmora/release/evidence.hpp"
#include "velmora/release/tested_tree.hpp"

namespace velmora {

inline constexpr std::string_view READINESS_SCHEMA = "velmora.release-readiness/1.2";
inline constexpr std::string_view EXTERNAL_CHECK_ID = "independent_external_validation";

inline constexpr std::string_view CHECK_PASS = "PASS";
inline constexpr std::string_view CHECK_FAIL = "FAIL";
inline constexpr std::string_view CHECK_PENDING = "PENDING";

// One check. Throws std::invalid_argument (not ValidationError) for a blank ID or a status other
// than "PASS", "FAIL" or "PENDING" (exact case).
class ReleaseCheck {
 public:
  ReleaseCheck(std::string check_id, std::string status, std::vector<std::string> evidence, std::string note = {});

  const std::string& check_id() const noexcept { return check_id_; }
  const std::string& status() const noexcept { return status_; }
  const std::vector<std::string>& evidence() const noexcept { return evidence_; }
  const std::string& note() const noexcept { return note_; }

  // {"check_id", "evidence", "note", "status"}.
  Json to_dict() const;

 private:
  std::string check_id_;
  std::string status_;
  std::vector<std::string> evidence_;
  std::string note_;
};

class ReleaseReadiness {
 public:
  ReleaseReadiness(std::string version, std::vector<ReleaseCheck> checks, std::vector<EvidenceFile> evidence_files = {},
                   std::optional<TestedTree> tested_tree = std::nullopt, std::vector<std::string> reasons = {})
      : version_(std::move(version)),
        checks_(std::move(checks)),
        evidence_files_(std::move(evidence_files)),
        tested_tree_(std::move(tested_tree)),
        reasons_(std::move(reasons)) {}

  const std::string& version() const noexcept { return version_; }
  const std::vector<ReleaseCheck>& checks() const noexcept { return checks_; }
  const std::vector<EvidenceFile>& evidence_files() const noexcept { return evidence_files_; }
  const std::optional<TestedTree>& tested_tree() const noexcept { return tested_tree_; }
  // What failed or is missing, one line each, in the order found.
  const std::vector<std::string>& reasons() const noexcept { return reasons_; }

  // At least one check besides the external one, and each of those passed.
  bool internal_ready() const noexcept;
  // At least one check, and every check passed.
  bool release_ready() const noexcept;
  // "READY"; else "BLOCKED" when a check failed or the internal checks are not ready; else
  // "INTERNAL_READY_EXTERNAL_PENDING".
  std::string status() const;

  // The readiness document (written with sorted keys), with "tested_tree" (null when unknown) and
  // "reasons"; "manifest_sha256" is the SHA-256 digest of the canonical JSON text of the document
  // without that key.
  Json to_dict() const;
  // Writes the document (two-space indentation, keys sorted, UTF-8 as is, one final newline) in
  // place of any earlier one, creating missing parent folders, and returns the path.
  std::filesystem::path write(const std::filesystem::path& path) const;

 private:
  std::string version_;
  std::vector<ReleaseCheck> checks_;
  std::vector<EvidenceFile> evidence_files_;
  std::optional<TestedTree> tested_tree_;
  std::vector<std::string> reasons_;
};

// The four internal check IDs, in document order.
inline constexpr std::string_view CORE_REGRESSION_CHECK = "core_regression";
inline constexpr std::string_view TURKIYE_GMPE_CHECK = "turkiye_gmpe_validation";
inline constexpr std::string_view SOURCE_AND_DISTANCE_CHECK = "source_and_distance_validation";
inline constexpr std::string_view OUTPUT_INTEGRITY_CHECK = "output_integrity";

struct ReadinessInputs {
  // Outcome of each internal check by ID. A check nobody reported on is "PENDING", never "PASS".
  std::map<std::string, bool, std::less<>> internal_statuses;
  // The external-validation manifest; without one the external check is "PENDING".
  std::optional<std::filesystem::path> external_manifest;
  // The tree's root: when given, the manifest's path is relative to it unless absolute, and a
  // manifest that leads outside it (by "..", an absolute path or a symbolic link) fails unread.
  std::optional<std::filesystem::path> root;
  std::vector<EvidenceFile> evidence_files;
  std::optional<TestedTree> tested_tree;
  // Why internal checks failed, as the caller found them.
  std::vector<std::string> reasons;
};

// The five checks in document order: the four internal ones ("PASS" for true, "FAIL" for false,
// "PENDING" when absent) and the external one from the manifest ("PASS" with the manifest's file name
// and digest as evidence when it is valid, "FAIL" when not, the validation message as note). The
// reasons are the given ones, then "failed check: independent_external_validation (NOTE)" when the
// external check failed.
ReleaseReadiness build_release_readiness(std::string version, const ReadinessInputs& inputs);

}  // namespace velmora
