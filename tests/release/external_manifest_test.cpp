/*
 * Checks the external-validation manifest from both ends: reading and judging one that exists, and
 * building one from comparisons. Validation stops at the first broken rule and returns its
 * message. The coverage audit reads the same file more loosely and counts which pairs of source
 * type and intensity measure have a passed case. The builder tests write small case files, compare
 * made-up rates with a reference and check that files, digests and verdicts reach the manifest.
 */
#include "velmora/release/external_manifest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "release_test_support.hpp"
#include "support/expect_error.hpp"
#include "support/temp_folder.hpp"
#include "velmora/core/sha256.hpp"

namespace velmora {
namespace {

using ::testing::ElementsAre;

class ExternalManifest : public test::TempFolderTest {
 protected:
  // Each call overwrites the same file, so a returned path is good only until the next call.
  std::filesystem::path write(std::string_view text) {
    std::filesystem::path path = folder_ / "manifest.json";
    test::write_text(path, text);
    return path;
  }
};

TEST_F(ExternalManifest, AcceptsAManifestWhoseEveryCasePassed) {
  const ManifestValidation validation =
      validate_external_manifest(write(test::manifest_text(R"([{"case_id": "AREA-01", "status": "PASS"}])")));
  EXPECT_TRUE(validation.valid);
  EXPECT_EQ(validation.message, "Independent external comparison manifest is valid and all cases passed.");
}

// The rules run in order and the first failing one gives the message.
TEST_F(ExternalManifest, RefusesByTheFirstBrokenRule) {
  const std::string schema = "External-validation manifest schema must be velmora.external-validation/1.0.";
  const std::string engine = "External engine name and version are required.";
  const std::string cases = "At least one external comparison case is required.";
  const std::string unique = "External comparison case ids must be non-empty and unique.";
  struct Case {
    std::string text;
    std::string message;
  };
  // Rows follow the order of the rules: JSON, schema, engine, then cases. Rows that break two
  // rules show which one wins: schema 1.1 with an empty engine gives the schema message, and a
  // missing version with an empty case list gives the engine message. A byte order mark and the
  // lone byte E9 both count as bad UTF-8 JSON. Values must be strings of the right form, so
  // version 3 and case id 1 are refused as numbers, and "pass" does not stand for "PASS".
  const std::vector<Case> table{
      {"{not json", "External-validation manifest is not valid UTF-8 JSON."},
      {"\xEF\xBB\xBF" + test::manifest_text("[]"), "External-validation manifest is not valid UTF-8 JSON."},
      {R"({"schema": "velmora.external-validation/1.0", "engine": "caf\xE9"})",
       "External-validation manifest is not valid UTF-8 JSON."},
      {"[1]", schema},
      {R"({"schema": "velmora.external-validation/1.1", "engine": ""})", schema},
      {R"({"engine": "E"})", schema},
      {R"({"schema": "velmora.external-validation/1.0", "engine": "E", "comparison_cases": []})", engine},
      {R"({"schema": "velmora.external-validation/1.0", "engine": " ", "engine_version": "1"})", engine},
      {R"({"schema": "velmora.external-validation/1.0", "engine": "E", "engine_version": 3})", engine},
      {test::manifest_text("[]"), cases},
      {test::manifest_text("{}"), cases},
      {R"({"schema": "velmora.external-validation/1.0", "engine": "E", "engine_version": "1"})", cases},
      {test::manifest_text(R"([{"case_id": "A", "status": "PASS"}, 7])"),
       "Every external comparison case must be an object."},
      {test::manifest_text(R"([{"status": "PASS"}])"), unique},
      {test::manifest_text(R"([{"case_id": " ", "status": "PASS"}])"), unique},
      {test::manifest_text(R"([{"case_id": 1, "status": "PASS"}])"), unique},
      {test::manifest_text(R"([{"case_id": "A", "status": "PASS"}, {"case_id": "A", "status": "PASS"}])"), unique},
      {test::manifest_text(R"([{"case_id": "AREA-01", "status": "pass"}])"),
       "External comparison case 'AREA-01' has not passed."},
      // Cases are checked one after the other: the failed first case wins over the later duplicate.
      {test::manifest_text(R"([{"case_id": "B", "status": "FAIL"}, {"case_id": "B", "status": "PASS"}])"),
       "External comparison case 'B' has not passed."},
      {test::manifest_text(R"([{"case_id": "C"}])"), "External comparison case 'C' has not passed."},
  };
  for (const Case& bad : table) {
    const ManifestValidation validation = validate_external_manifest(write(bad.text));
    EXPECT_FALSE(validation.valid) << bad.text;
    EXPECT_EQ(validation.message, bad.message) << bad.text;
  }
  // A folder in place of the file is treated like a file that is absent, and both give a message
  // instead of an exception.
  for (const std::filesystem::path& absent : {folder_ / "absent.json", folder_}) {
    EXPECT_EQ(validate_external_manifest(absent).message, "External-validation manifest does not exist.");
  }
}

TEST_F(ExternalManifest, CoverageAuditCountsPassedCasesByTypeAndMeasure) {
  // Case "a" counts as area:SA because the period in SA(0.2) is ignored, and "pga" counts in lower
  // case. The second case has neither type nor measure and is counted as point:PGA. The failed
  // case, the unknown type volcano, the measure PGV and the entry that is no object add nothing,
  // and none of them stops the audit.
  const BenchmarkCoverageAudit audit = audit_external_benchmark_coverage(write(test::manifest_text(R"json([
      {"case_id": "a", "status": "PASS", "source_type": "area", "imt": "SA(0.2)"},
      {"case_id": "ac10-gmpe-pga-01", "status": "PASS"},
      {"case_id": "f", "status": "PASS", "source_type": "fault", "imt": "pga"},
      {"case_id": "f2", "status": "FAIL", "source_type": "fault", "imt": "SA(1.0)"},
      {"case_id": "x", "status": "PASS", "source_type": "volcano", "imt": "SA(1.0)"},
      {"case_id": "y", "status": "PASS", "source_type": "point", "imt": "PGV"},
      "not a case"])json")));
  // The order is fixed by the audit, points before areas before faults, and not by the manifest,
  // where the area case comes first.
  EXPECT_THAT(audit.observed, ElementsAre("point:PGA", "area:SA", "fault:PGA"));
  // Observed and missing pairs together make up the six required ones, three types times two
  // measures.
  EXPECT_THAT(audit.missing, ElementsAre("point:SA", "area:PGA", "fault:SA"));
  EXPECT_FALSE(audit.complete());

  // This manifest has no schema or engine, so validation would refuse it, yet the audit accepts
  // it. The pair is found from the case id, whatever its letter case.
  const BenchmarkCoverageAudit named = audit_external_benchmark_coverage(
      write(R"({"comparison_cases": [{"case_id": "Point-PGA-2", "status": "PASS"}]})"));
  EXPECT_THAT(named.observed, ElementsAre("point:PGA"));
  // An object without cases is still audited and lacks all six pairs.
  EXPECT_THAT(audit_external_benchmark_coverage(write("{}")).missing.size(), 6u);
  // Unlike validation, the audit throws when the file is not a JSON object or cannot be read,
  // since it has no message to return.
  EXPECT_THROW(audit_external_benchmark_coverage(write("[]")), std::invalid_argument);
  EXPECT_THROW(audit_external_benchmark_coverage(write("{")), std::invalid_argument);
  EXPECT_THROW(audit_external_benchmark_coverage(folder_ / "absent.json"), std::filesystem::filesystem_error);
}

class ManifestBuilder : public test::TempFolderTest {
 protected:
  // A reference case inside the temporary root with two levels.
  ExternalCaseComparison comparison(const std::string& case_id, std::vector<double> velmora_rates) {
    // The text of each file contains its case id and kind, so a digest taken from the wrong file
    // would not match.
    test::write_text(folder_ / "cases" / (case_id + ".json"), "case " + case_id);
    test::write_text(folder_ / "cases" / (case_id + ".project.json"), "project " + case_id);
    ExternalReferenceCase reference{.case_id = case_id,
                                    .source_type = "fault",
                                    .engine = "OpenQuake hazardlib 3.21.0",
                                    .gmpe = "AkkarCagnan2010",
                                    .intensity_measure = "SA",
                                    .period_s = 1.0,
                                    .intensity_levels = {0.1, 0.2},
                                    .annual_rates = {1e-3, 1e-4},
                                    .tolerance_relative = 0.01,
                                    .tolerance_reason = "test",
                                    .project_file = folder_ / "cases" / (case_id + ".project.json")};
    // The comparison must come before the return statement, which moves the reference away.
    OpenQuakeCrossValidationResult result = cross_validate_external_case(reference, velmora_rates);
    return {.reference_file = folder_ / "cases" / (case_id + ".json"),
            .reference = std::move(reference),
            .result = std::move(result)};
  }
};

TEST_F(ManifestBuilder, RecordsEachComparisonWithItsFilesAndVerdict) {
  // With a tolerance of 0.01, f1 passes: 1.001e-3 against 1e-3 is an error of 0.001. f2 fails:
  // 1.2e-3 against 1e-3 is an error of 0.2. The second level matches in both, so the first one
  // sets the maximum.
  const std::vector<ExternalCaseComparison> comparisons{comparison("f1", {1.001e-3, 1e-4}),
                                                        comparison("f2", {1.2e-3, 1e-4})};
  const Json manifest = build_external_validation_manifest(folder_, comparisons);
  EXPECT_EQ(manifest["schema"], "velmora.external-validation/1.0");
  // The engine text is split before its last word: "OpenQuake hazardlib 3.21.0" gives the name
  // "OpenQuake hazardlib" and the version "3.21.0".
  EXPECT_EQ(manifest["engine"], "OpenQuake hazardlib");
  EXPECT_EQ(manifest["engine_version"], "3.21.0");
  ASSERT_EQ(manifest["comparison_cases"].size(), 2u);
  const Json& first = manifest["comparison_cases"][0];
  EXPECT_EQ(first["case_id"], "f1");
  EXPECT_EQ(first["source_type"], "fault");
  // The measure is joined with its period, and 1.0 is written without a decimal part.
  EXPECT_EQ(first["imt"], "SA(1)");
  EXPECT_EQ(first["gmpe"], "AkkarCagnan2010");
  EXPECT_EQ(first["metric"], "relative");
  EXPECT_EQ(first["tolerance"], 0.01);
  EXPECT_EQ(first["compared_levels"], 2);
  EXPECT_EQ(first["maximum_relative_error"], 0.001) << "two significant digits of 1.000...e-3";
  // File names are stored relative to the root with forward slashes, so the manifest does not
  // depend on where the tree lies.
  EXPECT_EQ(first["reference_file"], "cases/f1.json");
  EXPECT_EQ(first["reference_sha256"], sha256_hex("case f1"));
  EXPECT_EQ(first["project_file"], "cases/f1.project.json");
  EXPECT_EQ(first["project_sha256"], sha256_hex("project f1"));
  EXPECT_EQ(first["status"], "PASS");
  // A failed comparison is recorded with its error and is not left out or thrown.
  EXPECT_EQ(manifest["comparison_cases"][1]["status"], "FAIL");
  EXPECT_EQ(manifest["comparison_cases"][1]["maximum_relative_error"], 0.2);
}

TEST_F(ManifestBuilder, RefusesWhatItCannotRecordHonestly) {
  std::vector<ExternalCaseComparison> comparisons{comparison("f1", {1e-3, 1e-4}), comparison("f2", {1e-3, 1e-4})};
  // Just the version differs, and that is enough to make it another engine, because a manifest has
  // one engine field for all its cases.
  comparisons[1].reference.engine = "OpenQuake hazardlib 3.22.0";
  test::expect_error<std::invalid_argument>([&] { build_external_validation_manifest(folder_, comparisons); },
                                            "The comparisons of one manifest must share one external engine.");
  // With the second comparison gone the engines agree again, so the errors below have their own
  // causes.
  comparisons.pop_back();
  // The case file lies in cases, outside this root, so it has no relative name to record.
  EXPECT_THROW(build_external_validation_manifest(folder_ / "cases" / "elsewhere", comparisons), std::invalid_argument);
  // A single word leaves nothing to split off as the version.
  comparisons[0].reference.engine = "hazardlib";
  EXPECT_THROW(build_external_validation_manifest(folder_, comparisons), std::invalid_argument);
  // Without a comparison there is no engine to name.
  EXPECT_THROW(build_external_validation_manifest(folder_, {}), std::invalid_argument);
}

}  // namespace
}  // namespace velmora
