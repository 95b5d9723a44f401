// The release evidence that this source tree carries: the golden reference of the hazard engine, the
// external-validation manifest built from the comparisons with an independent engine, and the gate's
// verdict on the tree.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "release_test_support.hpp"
#include "support/external_cases.hpp"
#include "support/temp_folder.hpp"
#include "velmora/core/json_reader.hpp"
#include "velmora/core/json_writer.hpp"
#include "velmora/core/read_file.hpp"
#include "velmora/release/external_manifest.hpp"
#include "velmora/release/release_gate.hpp"
#include "velmora/validation/numeric_comparison.hpp"

namespace velmora {
namespace {

using ::testing::ElementsAre;

const std::filesystem::path ROOT = VELMORA_SOURCE_ROOT;
const std::filesystem::path MANIFEST = "validation/external_validation_manifest.json";
const std::filesystem::path CASES = ROOT / "tests/data/external";

std::vector<double> numbers_of(const Json& array) {
  std::vector<double> numbers;
  for (const Json& item : array) numbers.push_back(item.get<double>());
  return numbers;
}

TEST(GoldenReference, ExampleProjectCurvesMatchTheRecordedCurves) {
  const Json golden = parse_json_strict(read_file(ROOT / "validation_data/golden_reference_v0280.json"));
  const std::vector<double> levels = numbers_of(golden["intensity_levels"]);
  const GmpePtr model = get_builtin_gmpe(golden["gmpe"].get<std::string>());
  ASSERT_EQ(golden["curves"].size(), 3u);
  for (const Json& curve : golden["curves"]) {
    SCOPED_TRACE(curve["project"].get<std::string>());
    const Project project = Project::load_json(ROOT / curve["project"].get<std::string>());
    const std::vector<double> rates =
        compute_project_hazard_curve({.project = project, .gmpe = model, .intensity_levels = levels})
            .annual_exceedance_rates();
    // Every rate is an exactly rounded sum of the same terms: the curve repeats to the bit.
    EXPECT_EQ(rates, numbers_of(curve["annual_rates"]));
  }
}

// Runs Velmora on every reference case it has the model for and compares.
std::vector<ExternalCaseComparison> compare_runnable_cases() {
  std::vector<ExternalCaseComparison> comparisons;
  for (std::string_view name : test::EXTERNAL_REFERENCE_CASES) {
    const std::filesystem::path file = CASES / (std::string(name) + ".json");
    ExternalReferenceCase reference = load_external_reference_case(file);
    const std::optional<std::vector<double>> rates = test::velmora_rates_of(reference);
    if (!rates) continue;
    const GmpePtr model = get_builtin_gmpe(reference.gmpe);
    reference = test::with_site_context_allowance(std::move(reference), model);
    OpenQuakeCrossValidationResult result = cross_validate_external_case(reference, *rates);
    comparisons.push_back({.reference_file = file, .reference = std::move(reference), .result = std::move(result)});
  }
  return comparisons;
}

// The committed manifest is what the comparisons give today. Each case's largest error is a
// two-digit summary, so it may move in its last digit between toolchains; below 1e-12 it is noise
// and is not pinned at all.
TEST(ExternalValidationManifest, RecordsTodaysComparisons) {
  const Json expected = build_external_validation_manifest(ROOT, compare_runnable_cases());
  const Json committed = parse_json_strict(read_file(ROOT / MANIFEST));
  const std::string regenerated = write_json(expected, {.final_newline = true});
  ASSERT_TRUE(committed.contains("comparison_cases")) << "regenerated manifest:\n" << regenerated;
  ASSERT_EQ(committed["comparison_cases"].size(), expected["comparison_cases"].size()) << "regenerated manifest:\n"
                                                                                       << regenerated;
  for (std::size_t i = 0; i < expected["comparison_cases"].size(); ++i) {
    Json want = expected["comparison_cases"][i];
    Json have = committed["comparison_cases"][i];
    const double want_error = want["maximum_relative_error"].get<double>();
    const double have_error = have["maximum_relative_error"].get<double>();
    EXPECT_LE(std::fabs(want_error - have_error), std::max(0.05 * want_error, 1e-12)) << want["case_id"];
    want.erase("maximum_relative_error");
    have.erase("maximum_relative_error");
    EXPECT_EQ(have, want) << "regenerated manifest:\n" << regenerated;
  }
  Json without_cases = committed;
  without_cases.erase("comparison_cases");
  Json expected_without_cases = expected;
  expected_without_cases.erase("comparison_cases");
  EXPECT_EQ(without_cases, expected_without_cases);
}

TEST(ExternalValidationManifest, CoversPointsFaultsAndAreasForPga) {
  const BenchmarkCoverageAudit audit = audit_external_benchmark_coverage(ROOT / MANIFEST);
  EXPECT_THAT(audit.observed, ElementsAre("point:PGA", "point:SA", "area:PGA", "fault:PGA", "fault:SA"));
  EXPECT_THAT(audit.missing, ElementsAre("area:SA"));
}

class ProjectReleaseGate : public test::TempFolderTest {};

// The gate as `velmora-release --external-manifest ...` sees this tree once the automated checks,
// of which this test is one, have passed.
TEST_F(ProjectReleaseGate, TheTreeIsReadyOnItsOwnEvidence) {
  const ReleaseGateOutcome outcome = evaluate_release_gate({.root = std::filesystem::canonical(ROOT),
                                                            .output = folder_ / "readiness.json",
                                                            .external_manifest = MANIFEST,
                                                            .automated_checks_passed = true});
  EXPECT_TRUE(outcome.missing_evidence.empty());
  EXPECT_EQ(outcome.readiness.status(), "READY") << read(folder_ / "readiness.json");
  EXPECT_EQ(outcome.exit_status(), 0);
}

// A case whose reference rates move by more than its tolerance fails, and its manifest blocks.
TEST_F(ProjectReleaseGate, AMovedReferenceCurveBlocksTheRelease) {
  const std::filesystem::path root = std::filesystem::canonical(folder_);
  std::filesystem::copy(CASES / "point_ss_vertical_d15_r0.json", root / "case.json");
  std::filesystem::copy(CASES / "point_ss_vertical_d15_r0.project.json",
                        root / "point_ss_vertical_d15_r0.project.json");
  const ExternalReferenceCase original = load_external_reference_case(root / "case.json");
  const std::vector<double> rates = *test::velmora_rates_of(original);
  const ExternalReferenceCase reference = test::moved_beyond_tolerance(original, rates);
  OpenQuakeCrossValidationResult result = cross_validate_external_case(reference, rates);
  const std::vector<ExternalCaseComparison> comparisons{
      {.reference_file = root / "case.json", .reference = reference, .result = std::move(result)}};
  test::write_text(root / "manifest.json", write_json(build_external_validation_manifest(root, comparisons)));
  test::write_required_evidence(root);

  const ReleaseGateOutcome outcome =
      evaluate_release_gate({.root = root, .external_manifest = "manifest.json", .automated_checks_passed = true});
  EXPECT_EQ(outcome.readiness.status(), "BLOCKED");
  EXPECT_EQ(outcome.readiness.checks().back().note(),
            "External comparison case 'point_ss_vertical_d15_r0' has not passed.");
  EXPECT_EQ(outcome.exit_status(), 2);
}

}  // namespace
}  // namespace velmora
