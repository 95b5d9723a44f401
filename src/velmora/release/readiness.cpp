/*
 * Combines the outcomes of fixed internal checks with the validation of an external manifest into
 * one readiness record, and writes it as JSON. The builder creates the internal checks first and
 * the external one last. The ready flags and the overall status are not stored but derived from
 * the check statuses on each call, so they cannot drift apart. Evidence files, reasons and the
 * tested tree are carried into the document without influencing those flags.
 */
#include "velmora/release/readiness.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

#include "velmora/core/atomic_file.hpp"
#include "velmora/core/json_writer.hpp"
#include "velmora/core/sha256.hpp"
#include "velmora/core/text.hpp"
#include "velmora/release/external_manifest.hpp"

namespace velmora {
namespace {

struct InternalCheckDefinition {
  std::string_view check_id;
  std::array<std::string_view, 4> evidence;  // empty entries are not written
  std::string_view note;
};

// The order here is the order of the checks in the record. The evidence entries are fixed labels,
// written whatever the status, and not paths that get looked up.
constexpr std::array<InternalCheckDefinition, 4> INTERNAL_CHECKS{{
    {CORE_REGRESSION_CHECK,
     {"automated_test_suite", "golden_reference_v0280"},
     "Existing scientific core behaviour is protected by regression tests."},
    {TURKIYE_GMPE_CHECK,
     {"KayabaliBeyaz2011Revised", "GulkanKalkan2002", "AkkarCagnan2010"},
     "Built-in Türkiye GMPE equations and published limits have permanent validation cases."},
    {SOURCE_AND_DISTANCE_CHECK,
     {"PointSource", "NamedFaultSource", "AreaSourceAnnulus", "Rrup/Rjb/Rx"},
     "Source-rate conservation and declared distance metrics are regression protected."},
    {OUTPUT_INTEGRITY_CHECK,
     {"OutputManagerContract", "deterministic_hashes", "immutable_result_read"},
     "Output generation reads existing results without recalculating hazard."},
}};

constexpr std::string_view EXTERNAL_PENDING_NOTE =
    "OpenQuake or another independent engine comparison must be completed before v1.0.";

// Every check whose id is not the external one counts as internal, so a newly added check blocks
// internal readiness until it passes.
bool is_internal(const ReleaseCheck& check) { return check.check_id() != EXTERNAL_CHECK_ID; }
bool has_passed(const ReleaseCheck& check) { return check.status() == CHECK_PASS; }

ReleaseCheck internal_check(const InternalCheckDefinition& definition, const ReadinessInputs& inputs) {
  // An unreported check is kept apart from a failed one: no entry gives PENDING, a false entry
  // gives FAIL.
  const auto reported = inputs.internal_statuses.find(definition.check_id);
  const std::string_view status = reported == inputs.internal_statuses.end() ? CHECK_PENDING
                                  : reported->second                         ? CHECK_PASS
                                                                             : CHECK_FAIL;
  std::vector<std::string> evidence;
  for (std::string_view item : definition.evidence) {
    if (!item.empty()) evidence.emplace_back(item);
  }
  return ReleaseCheck(std::string(definition.check_id), std::string(status), std::move(evidence),
                      std::string(definition.note));
}

ReleaseCheck external_check(const ReadinessInputs& inputs) {
  const std::string id(EXTERNAL_CHECK_ID);
  // Having no manifest is a pending state, not a failure; once a manifest is named, the check can
  // only pass or fail.
  if (!inputs.external_manifest) {
    return ReleaseCheck(id, std::string(CHECK_PENDING), {}, std::string(EXTERNAL_PENDING_NOTE));
  }
  std::filesystem::path manifest = *inputs.external_manifest;
  // Confinement applies only when a root is given; otherwise the path is used as it stands.
  if (inputs.root) {
    const std::optional<std::filesystem::path> placed = place_within_root(*inputs.root, manifest);
    if (!placed) {
      return ReleaseCheck(id, std::string(CHECK_FAIL), {},
                          "External-validation manifest " + manifest.string() + " lies outside the repository root.");
    }
    // Validation and digest both use the resolved path from here on, while the evidence shows the
    // file name as the caller gave it.
    manifest = *placed;
  }
  ManifestValidation validation = validate_external_manifest(manifest);
  if (!validation.valid) return ReleaseCheck(id, std::string(CHECK_FAIL), {}, std::move(validation.message));
  return ReleaseCheck(id, std::string(CHECK_PASS),
                      {inputs.external_manifest->filename().string(), sha256_file(manifest)},
                      std::move(validation.message));
}

}  // namespace

ReleaseCheck::ReleaseCheck(std::string check_id, std::string status, std::vector<std::string> evidence,
                           std::string note)
    : check_id_(std::move(check_id)),
      status_(std::move(status)),
      evidence_(std::move(evidence)),
      note_(std::move(note)) {
  // The tests read the members because the parameters have already been moved from. Throwing here
  // means that no check exists with a blank id or a status outside the three.
  if (is_blank(check_id_)) throw std::invalid_argument("Release-check id cannot be empty.");
  if (status_ != CHECK_PASS && status_ != CHECK_FAIL && status_ != CHECK_PENDING) {
    throw std::invalid_argument("Release-check status must be PASS, FAIL, or PENDING.");
  }
}

Json ReleaseCheck::to_dict() const {
  Json record = Json::object();
  record["check_id"] = check_id_;
  record["evidence"] = evidence_;
  record["note"] = note_;
  record["status"] = status_;
  return record;
}

// The first test is needed because all_of holds when there is nothing to refuse: a list with only
// the external check would otherwise count as internally ready.
bool ReleaseReadiness::internal_ready() const noexcept {
  return std::any_of(checks_.begin(), checks_.end(), is_internal) &&
         std::all_of(checks_.begin(), checks_.end(),
                     [](const ReleaseCheck& check) { return !is_internal(check) || has_passed(check); });
}

// Here the external check must pass too, so a pending one is enough to withhold readiness. An
// empty list is not ready.
bool ReleaseReadiness::release_ready() const noexcept {
  return !checks_.empty() && std::all_of(checks_.begin(), checks_.end(), has_passed);
}

std::string ReleaseReadiness::status() const {
  if (release_ready()) return "READY";
  const bool any_failed = std::any_of(checks_.begin(), checks_.end(),
                                      [](const ReleaseCheck& check) { return check.status() == CHECK_FAIL; });
  // A failed external check blocks even when the internal checks have all passed, and so does a
  // pending internal one. What falls through has passed internal checks and an external check
  // still pending.
  if (any_failed || !internal_ready()) return "BLOCKED";
  return "INTERNAL_READY_EXTERNAL_PENDING";
}

Json ReleaseReadiness::to_dict() const {
  Json checks = Json::array();
  for (const ReleaseCheck& check : checks_) checks.push_back(check.to_dict());
  Json evidence_files = Json::array();
  for (const EvidenceFile& file : evidence_files_) evidence_files.push_back(file.to_dict());
  Json document = Json::object();
  document["checks"] = std::move(checks);
  document["evidence_files"] = std::move(evidence_files);
  document["internal_ready"] = internal_ready();
  document["reasons"] = reasons_;
  document["release_ready"] = release_ready();
  document["schema"] = std::string(READINESS_SCHEMA);
  document["status"] = status();
  document["tested_tree"] = tested_tree_ ? tested_tree_->to_dict() : Json(nullptr);
  document["version"] = version_;
  // The digest covers the document as it stands before manifest_sha256 is added. To verify it,
  // remove that key and hash the canonical JSON of the rest, not the bytes of the written file. A
  // new field must be set above this line to be covered.
  const std::string digest = sha256_hex(canonical_json(document));
  document["manifest_sha256"] = digest;
  return document;
}

std::filesystem::path ReleaseReadiness::write(const std::filesystem::path& path) const {
  // A bare file name has no parent to create, so the call is skipped for it; directories that
  // already exist are no error.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  write_file_atomically(path, write_json(to_dict(), {.sort_keys = true, .final_newline = true}));
  return path;
}

ReleaseReadiness build_release_readiness(std::string version, const ReadinessInputs& inputs) {
  std::vector<ReleaseCheck> checks;
  checks.reserve(INTERNAL_CHECKS.size() + 1);
  for (const InternalCheckDefinition& definition : INTERNAL_CHECKS)
    checks.push_back(internal_check(definition, inputs));
  // This check must stay last, because the test on checks.back() below takes it to be the external
  // one.
  checks.push_back(external_check(inputs));
  std::vector<std::string> reasons = inputs.reasons;
  // Only an external failure adds a reason here, in the form "failed check: id (note)". Reasons
  // for internal failures have to arrive in inputs.reasons, and a pending external check adds
  // none.
  if (checks.back().status() == CHECK_FAIL) {
    reasons.push_back("failed check: " + checks.back().check_id() + " (" + checks.back().note() + ")");
  }
  return ReleaseReadiness(std::move(version), std::move(checks), inputs.evidence_files, inputs.tested_tree,
                          std::move(reasons));
}

}  // namespace velmora
