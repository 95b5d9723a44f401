/*
 * Checks how single release checks add up to a verdict and how that verdict is written down. A
 * check has an id, a status, evidence and a note, and the readiness derives its own status from
 * the list instead of being told. The builder turns reported internal results and an optional
 * external manifest into five checks in a fixed order. The last tests cover the JSON document,
 * whose digest is taken over its own canonical form, and the file written from it.
 */
#include "velmora/release/readiness.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "release_test_support.hpp"
#include "support/expect_error.hpp"
#include "support/temp_folder.hpp"
#include "velmora/core/errors.hpp"
#include "velmora/core/json_writer.hpp"
#include "velmora/core/sha256.hpp"

namespace velmora {
namespace {

using ::testing::ElementsAre;

// Makes a check without evidence or note, for tests where only id and status matter.
ReleaseCheck check(const std::string& id, const std::string& status) { return ReleaseCheck(id, status, {}); }

TEST(ReleaseCheck, RefusesABlankIdOrAnUnknownStatusAsPlainInvalidArguments) {
  // The caught error is kept so that its type can be examined further: it must not be a
  // ValidationError.
  const auto blank =
      test::expect_error<std::invalid_argument>([] { check(" ", "PASS"); }, "Release-check id cannot be empty.");
  EXPECT_FALSE(test::holds<ValidationError>(blank));
  // The match is exact. Lower case is refused, and so is READY, which is a status of the whole
  // readiness and not of a check.
  for (const char* status : {"pass", "READY", ""}) {
    test::expect_error<std::invalid_argument>([&] { check("core", status); },
                                              "Release-check status must be PASS, FAIL, or PENDING.");
  }
  // A note left out becomes an empty string.
  EXPECT_EQ(ReleaseCheck("core", "PENDING", {"a"}).note(), "");
}

TEST(ReleaseReadiness, DerivesItsStatusFromTheChecks) {
  const std::string external(EXTERNAL_CHECK_ID);
  struct Case {
    std::vector<ReleaseCheck> checks;
    bool internal_ready;
    bool release_ready;
    std::string status;
  };
  // An empty list is blocked, although "every check passed" would hold for it trivially. A lone
  // passed external check gives READY while internal_ready stays false, because there is no
  // internal check to support it. A pending external check has its own status if the internal ones
  // passed, whereas a failed one blocks. A pending internal check blocks even when the external
  // one passed.
  const std::vector<Case> table{
      {{}, false, false, "BLOCKED"},
      // Release readiness asks only that every check passed, internal ones or not.
      {{check(external, "PASS")}, false, true, "READY"},
      {{check("core", "PASS")}, true, true, "READY"},
      {{check("core", "PASS"), check(external, "PASS")}, true, true, "READY"},
      {{check("core", "PASS"), check(external, "PENDING")}, true, false, "INTERNAL_READY_EXTERNAL_PENDING"},
      {{check("core", "PASS"), check(external, "FAIL")}, true, false, "BLOCKED"},
      {{check("core", "PENDING"), check(external, "PASS")}, false, false, "BLOCKED"},
      {{check("core", "FAIL"), check("other", "PASS"), check(external, "PASS")}, false, false, "BLOCKED"},
  };
  for (const Case& row : table) {
    const ReleaseReadiness readiness("1.0", row.checks);
    EXPECT_EQ(readiness.internal_ready(), row.internal_ready) << row.status;
    EXPECT_EQ(readiness.release_ready(), row.release_ready) << row.status;
    EXPECT_EQ(readiness.status(), row.status);
  }
}

// Reports one result for each of the four internal checks. The map sorts its keys, so
// output_integrity comes second here but fourth in the readiness, which shows that the order is
// the builder's own.
std::map<std::string, bool, std::less<>> all_internal(bool passed) {
  return {{"core_regression", passed},
          {"turkiye_gmpe_validation", passed},
          {"source_and_distance_validation", passed},
          {"output_integrity", passed}};
}

TEST(BuildReleaseReadiness, WritesTheFiveChecksInOrder) {
  // No manifest is given, so the fifth check must come out as pending and not as failed.
  const ReleaseReadiness readiness = build_release_readiness("0.40.9.dev6", {.internal_statuses = all_internal(true)});
  const std::vector<ReleaseCheck>& checks = readiness.checks();
  ASSERT_EQ(checks.size(), 5u);
  EXPECT_EQ(checks[0].check_id(), "core_regression");
  EXPECT_THAT(checks[0].evidence(), ElementsAre("automated_test_suite", "golden_reference_v0280"));
  EXPECT_EQ(checks[0].note(), "Existing scientific core behaviour is protected by regression tests.");
  EXPECT_EQ(checks[1].check_id(), "turkiye_gmpe_validation");
  EXPECT_THAT(checks[1].evidence(), ElementsAre("KayabaliBeyaz2011Revised", "GulkanKalkan2002", "AkkarCagnan2010"));
  EXPECT_EQ(checks[1].note(),
            "Built-in T\u00fcrkiye GMPE equations and published limits have permanent validation cases.");
  EXPECT_EQ(checks[2].check_id(), "source_and_distance_validation");
  EXPECT_THAT(checks[2].evidence(), ElementsAre("PointSource", "NamedFaultSource", "AreaSourceAnnulus", "Rrup/Rjb/Rx"));
  EXPECT_EQ(checks[2].note(), "Source-rate conservation and declared distance metrics are regression protected.");
  EXPECT_EQ(checks[3].check_id(), "output_integrity");
  EXPECT_THAT(checks[3].evidence(),
              ElementsAre("OutputManagerContract", "deterministic_hashes", "immutable_result_read"));
  EXPECT_EQ(checks[3].note(), "Output generation reads existing results without recalculating hazard.");
  // The external check comes last, and other tests rely on that when they take it with back().
  EXPECT_EQ(checks[4].check_id(), "independent_external_validation");
  EXPECT_EQ(checks[4].status(), "PENDING");
  EXPECT_TRUE(checks[4].evidence().empty());
  EXPECT_EQ(checks[4].note(), "OpenQuake or another independent engine comparison must be completed before v1.0.");
  // Four passed internal checks and a pending external one do not make the release ready.
  EXPECT_EQ(readiness.status(), "INTERNAL_READY_EXTERNAL_PENDING");
  EXPECT_EQ(readiness.version(), "0.40.9.dev6");
}

// A check that nobody reported on has not passed: the gate never passes by default.
TEST(BuildReleaseReadiness, AnUnreportedInternalCheckIsPendingAndBlocks) {
  auto statuses = all_internal(true);
  // Leaving a result out and reporting false are different: the erased check becomes PENDING and
  // the false one FAIL. Either is enough to block.
  statuses.erase("output_integrity");
  statuses["turkiye_gmpe_validation"] = false;
  const ReleaseReadiness readiness = build_release_readiness("v", {.internal_statuses = statuses});
  EXPECT_EQ(readiness.checks()[0].status(), "PASS");
  EXPECT_EQ(readiness.checks()[1].status(), "FAIL");
  EXPECT_EQ(readiness.checks()[3].status(), "PENDING");
  EXPECT_EQ(readiness.status(), "BLOCKED");
  // With no results at all the four internal checks are still listed, so their absence stays
  // visible.
  const ReleaseReadiness unreported = build_release_readiness("v", {});
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(unreported.checks()[i].status(), "PENDING");
  EXPECT_EQ(unreported.status(), "BLOCKED");
}

class ReadinessWithManifest : public test::TempFolderTest {};

TEST_F(ReadinessWithManifest, RecordsAValidManifestByNameAndDigest) {
  const std::string text = test::manifest_text(R"([{"case_id": "AREA-01", "status": "PASS"}])");
  test::write_text(folder_ / "external.json", text);
  const ReleaseReadiness readiness = build_release_readiness(
      "v", {.internal_statuses = all_internal(true), .external_manifest = folder_ / "external.json"});
  const ReleaseCheck& external = readiness.checks().back();
  EXPECT_EQ(external.status(), "PASS");
  // The evidence is the bare file name and the digest of the file's bytes. The temporary folder's
  // path does not appear, so the record is the same wherever the manifest lies.
  EXPECT_THAT(external.evidence(), ElementsAre("external.json", sha256_hex(text)));
  EXPECT_EQ(external.note(), "Independent external comparison manifest is valid and all cases passed.");
  EXPECT_EQ(readiness.status(), "READY");

  test::write_text(folder_ / "failed.json", test::manifest_text(R"([{"case_id": "AREA-01", "status": "FAIL"}])"));
  const ReleaseReadiness failed = build_release_readiness(
      "v", {.internal_statuses = all_internal(true), .external_manifest = folder_ / "failed.json"});
  EXPECT_EQ(failed.checks().back().status(), "FAIL");
  // A refused manifest is not listed as evidence, and its validation message becomes the note.
  EXPECT_TRUE(failed.checks().back().evidence().empty());
  EXPECT_EQ(failed.checks().back().note(), "External comparison case 'AREA-01' has not passed.");
  EXPECT_EQ(failed.status(), "BLOCKED");
  // A reason is made of the check's id and its note in brackets. The four passed checks add none.
  EXPECT_THAT(failed.reasons(),
              ElementsAre("failed check: independent_external_validation (External comparison case 'AREA-01' has not "
                          "passed.)"));
}

class ReadinessDocument : public test::TempFolderTest {
 protected:
  // Note and file digest are parameters so that a test can change one of them and leave the rest
  // of the record equal.
  ReleaseReadiness readiness(const std::string& note, const std::string& digest) const {
    return ReleaseReadiness("0.40.9.dev6",
                            {ReleaseCheck("core_regression", "PASS", {"suite"}, note),
                             ReleaseCheck("independent_external_validation", "PENDING", {}, "pending")},
                            {EvidenceFile{.path = "validation_reports/A.md", .sha256 = digest, .size_bytes = 12}});
  }
};

TEST_F(ReadinessDocument, DigestsItsCanonicalFormWithoutTheDigest) {
  const Json document = readiness("Türkiye", std::string(64, 'a')).to_dict();
  Json without = document;
  // A digest cannot cover itself, so a reader who wants to verify the document must remove this
  // key before hashing.
  without.erase("manifest_sha256");
  EXPECT_EQ(document["manifest_sha256"], sha256_hex(canonical_json(without)));
  // The canonical form has sorted keys, no spaces, and the letter ü as it is instead of an escape.
  // Any change to this text changes the digest. The pending external check makes release_ready
  // false but adds no reason, and tested_tree is null because no tree was given.
  EXPECT_EQ(canonical_json(without),
            R"({"checks":[{"check_id":"core_regression","evidence":["suite"],"note":"Türkiye","status":"PASS"},)"
            R"({"check_id":"independent_external_validation","evidence":[],"note":"pending","status":"PENDING"}],)"
            R"("evidence_files":[{"path":"validation_reports/A.md","sha256":")" +
                std::string(64, 'a') +
                R"(","size_bytes":12}],"internal_ready":true,"reasons":[],"release_ready":false,)"
                R"("schema":"velmora.release-readiness/1.2","status":"INTERNAL_READY_EXTERNAL_PENDING",)"
                R"("tested_tree":null,"version":"0.40.9.dev6"})");
  // One added full stop in the note changes the digest, and so does another file digest in the
  // evidence below. Both are therefore covered by it.
  EXPECT_NE(readiness("T\u00fcrkiye.", std::string(64, 'a')).to_dict()["manifest_sha256"], document["manifest_sha256"]);
  EXPECT_NE(readiness("Türkiye", std::string(64, 'b')).to_dict()["manifest_sha256"], document["manifest_sha256"]);
}

TEST_F(ReadinessDocument, WritesSortedIndentedJsonWithOneFinalNewline) {
  // Neither of the two folders exists yet, so write has to create them.
  const std::filesystem::path path = folder_ / "validation_data" / "nested" / "readiness.json";
  const ReleaseReadiness record = readiness("Türkiye", std::string(64, 'a'));
  EXPECT_EQ(record.write(path), path);
  const std::string text = read(path);
  // The file holds the same document as to_dict, but indented for reading. Its bytes are not the
  // canonical form, so hashing the file does not give manifest_sha256.
  EXPECT_EQ(text, write_json(record.to_dict(), {.sort_keys = true, .final_newline = true}));
  EXPECT_THAT(text, ::testing::StartsWith("{\n  \"checks\": [\n    {\n      \"check_id\": \"core_regression\",\n"));
  EXPECT_THAT(text, ::testing::HasSubstr("\"note\": \"Türkiye\""));
  EXPECT_THAT(text, ::testing::HasSubstr("  \"manifest_sha256\": \""));
  EXPECT_THAT(text, ::testing::EndsWith("\"version\": \"0.40.9.dev6\"\n}\n"));
  // Writing to the same path again replaces the old record.
  readiness("other", std::string(64, 'a')).write(path);
  EXPECT_THAT(read(path), ::testing::HasSubstr("\"note\": \"other\""));
  // After both writes nothing else is left at the top of the temporary folder.
  EXPECT_THAT(entries(), ElementsAre("validation_data"));
}

}  // namespace
}  // namespace velmora
