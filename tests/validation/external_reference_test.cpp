/*
 * Checks stored hazard curves of an external engine against the rates Velmora computes for the
 * same problems. The parameterised test loads a JSON case, computes Velmora's rates, accounts for
 * differing site contexts where they apply, and then runs the cross-validation twice: once
 * expecting a pass, once against a shifted reference expecting failure. The remaining tests pin
 * down what the loader reads, which levels the comparison leaves out, and how malformed files,
 * written to a temporary folder, are refused.
 */
#include "velmora/validation/external_reference.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/expect_error.hpp"
#include "support/external_cases.hpp"
#include "support/temp_folder.hpp"
#include "velmora/core/errors.hpp"

namespace velmora {
namespace {

using test::expect_error;

const std::filesystem::path CASES = VELMORA_EXTERNAL_CASES;

// Every case copied from the external engine's run. The "future_" cases use models that Velmora
// does not have yet; they are skipped until the model joins the build.
class ExternalReferenceCurve : public ::testing::TestWithParam<std::string_view> {};

TEST_P(ExternalReferenceCurve, VelmoraAgreesWithinTheCaseTolerance) {
  const ExternalReferenceCase reference = load_external_reference_case(CASES / (std::string(GetParam()) + ".json"));
  // The id inside the file must equal the file's name without its extension, so a copied or
  // renamed case stops here before its rates are compared under the wrong name.
  ASSERT_EQ(reference.case_id, GetParam());
  const std::optional<std::vector<double>> computed = test::velmora_rates_of(reference);
  // The skip returns from the test body, so the dereference below is reached only when there are
  // rates.
  if (!computed) GTEST_SKIP() << "model " << reference.gmpe << " is not in this build yet";
  const std::vector<double>& rates = *computed;

  // On a fault, the engines give the model different site contexts (distances to the same plane,
  // Z1.0); with the model's own evaluation of the reference engine's ruptures, that effect alone
  // explains the gap.
  // Rounding of the two sums (over the ruptures, in different orders) stays far below 1e-9.
  const GmpePtr model = get_builtin_gmpe(reference.gmpe);
  // An empty optional means there is no such effect to explain; the cross-validation further down
  // runs in either case.
  if (const std::optional<test::SiteContextEffect> effect = test::site_context_effect_of(reference, model)) {
    for (std::size_t i = 0; i < rates.size(); ++i) {
      if (reference.annual_rates[i] <= MIN_COMPARED_REFERENCE_RATE) continue;
      // This must hold before the next check means anything: only if the evaluation with the
      // reference context reproduces the reference rate can the ratio of the two contexts be
      // blamed for the gap.
      EXPECT_NEAR(effect->with_reference_context[i] / reference.annual_rates[i], 1.0, 1e-9) << "level " << i;
      // Scales the reference rate by the effect of the context alone. With a reference of 0.0100
      // and context rates of 0.0102 (Velmora) and 0.0100 (reference), the explained rate is
      // 0.0102, and Velmora must match that within 1e-6.
      const double explained =
          reference.annual_rates[i] * effect->with_velmora_context[i] / effect->with_reference_context[i];
      EXPECT_NEAR(rates[i] / explained, 1.0, 1e-6) << "level " << i;
    }
  }
  const OpenQuakeCrossValidationResult result =
      cross_validate_external_case(test::with_site_context_allowance(reference, model), rates);
  // An assertion that stops the test, because front() on an empty list of series is undefined.
  ASSERT_EQ(result.series().size(), 1u);
  const ComparisonSeries& series = result.series().front();
  for (const ComparisonPoint& point : series.points()) {
    EXPECT_TRUE(point.passed) << "level " << point.label << " g: Velmora " << point.velmora_value << ", reference "
                              << point.reference_value << ", relative error " << point.relative_error;
  }
  EXPECT_TRUE(result.passed()) << "maximum relative error " << series.maximum_relative_error() << " above "
                               << reference.tolerance_relative << " (" << reference.tolerance_reason << ")";

  // The same curve fails at every compared level once the reference moves beyond the tolerance.
  const OpenQuakeCrossValidationResult moved =
      cross_validate_external_case(test::moved_beyond_tolerance(reference, rates), rates);
  // Without this counter-check, a comparison that accepted any curve would satisfy the
  // expectations above.
  for (const ComparisonPoint& point : moved.series().front().points()) EXPECT_FALSE(point.passed) << point.label;
  EXPECT_FALSE(moved.passed());
}

INSTANTIATE_TEST_SUITE_P(Cases, ExternalReferenceCurve, ::testing::ValuesIn(test::EXTERNAL_REFERENCE_CASES),
                         [](const ::testing::TestParamInfo<std::string_view>& info) {
                           // The id becomes part of the test's name, so GoogleTest needs it to be
                           // unique and made of letters, digits and underscores.
                           return std::string(info.param);
                         });

TEST(ExternalReferenceCase, ReadsTheProblemAndTheReferenceRates) {
  const ExternalReferenceCase sa = load_external_reference_case(CASES / "point_reverse_d5_r12_sa02.json");
  EXPECT_EQ(sa.source_type, "point");
  EXPECT_EQ(sa.engine, "OpenQuake hazardlib 3.21.0");
  EXPECT_EQ(sa.gmpe, "AkkarCagnan2010");
  EXPECT_EQ(sa.intensity_measure_label(), "SA(0.2)");
  EXPECT_EQ(sa.intensity_levels.size(), 16u);
  EXPECT_EQ(sa.annual_rates.size(), 16u);
  EXPECT_EQ(sa.tolerance_relative, 0.003);
  // The loader returns the project file as a path in the case file's own folder, ready to open.
  EXPECT_EQ(sa.project_file, CASES / "point_reverse_d5_r12_sa02.project.json");
  EXPECT_EQ(load_external_reference_case(CASES / "area_quad_inside_edge.json").intensity_measure_label(), "PGA");
}

TEST(ExternalReferenceCase, LeavesOutRatesAtOrBelowTheFloor) {
  ExternalReferenceCase reference = load_external_reference_case(CASES / "point_ss_vertical_d15_r0.json");
  // Puts all levels exactly at the floor and lifts only the fourth above it, so a single point can
  // remain.
  reference.annual_rates = std::vector<double>(reference.annual_rates.size(), 1e-8);
  reference.annual_rates[3] = 2e-8;
  // Rates of 5.0 are far from the reference on purpose: the test looks at which levels are
  // compared, not at whether they pass.
  const std::vector<double> rates(reference.annual_rates.size(), 5.0);
  const OpenQuakeCrossValidationResult result = cross_validate_external_case(reference, rates);
  ASSERT_EQ(result.series().front().points().size(), 1u);
  EXPECT_EQ(result.series().front().points().front().label, "0.03");
  EXPECT_EQ(result.series().front().name(), "annual_exceedance_rate");
  EXPECT_EQ(result.series().front().metric(), "relative");

  reference.annual_rates[3] = 1e-8;
  expect_error<ValidationError>([&] { cross_validate_external_case(reference, rates); },
                                "The reference case has no level with a compared rate.");
  // The reference still has no comparable level here, so getting the length message shows that the
  // lengths are checked first.
  expect_error<ValidationError>([&] { cross_validate_external_case(reference, std::vector<double>{1.0}); },
                                "Velmora's curve must have one rate per level of the reference case.");
}

class ExternalReferenceFile : public test::TempFolderTest {
 protected:
  std::filesystem::path write_case(const std::string& text) {
    std::filesystem::path path = folder_ / "case.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a test loads it. Each call overwrites the previous case.
    std::ofstream(path) << text;
    return path;
  }
};

TEST_F(ExternalReferenceFile, RefusesMalformedCasesNamingTheFile) {
  // Fields that are valid in all the cases below. The text ends with a comma, so each case appends
  // its own last fields and the closing brace.
  const std::string fields =
      R"("case": "c", "kind": "point", "engine": "E 1", "gmpe": "G", "imt": "PGA", "tolerance_rel": 0.01, )"
      R"("tolerance_reason": "r", )";
  struct Case {
    std::string text;
    std::string problem;
  };
  // The last three project names could lead out of the case's folder: through a parent, by an
  // absolute path, or as the parent itself.
  const std::vector<Case> cases{
      {"{" + fields + R"("levels": [0.1], "annual_rates": [0.01]})", "Missing key \"velmora_project\"."},
      {"{" + fields + R"("levels": [0.1, 0.2], "annual_rates": [0.01], "velmora_project": "p.json"})",
       "The case's levels and annual rates differ in length."},
      {"{" + fields + R"("levels": [0.1], "annual_rates": [0.01], "velmora_project": "../p.json"})",
       "The case's project file must be a plain file name."},
      {"{" + fields + R"("levels": [0.1], "annual_rates": [0.01], "velmora_project": "/etc/p.json"})",
       "The case's project file must be a plain file name."},
      {"{" + fields + R"("levels": [0.1], "annual_rates": [0.01], "velmora_project": ".."})",
       "The case's project file must be a plain file name."},
  };
  for (const Case& bad : cases) {
    const std::filesystem::path path = write_case(bad.text);
    // The message carries only the file's name, so the expected text does not depend on the
    // randomly named folder.
    expect_error<std::invalid_argument>([&] { load_external_reference_case(path); },
                                        "External reference case case.json is malformed: " + bad.problem);
  }
}

}  // namespace
}  // namespace velmora
