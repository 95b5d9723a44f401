/*
 * Checks the validation of three ground-motion models against reference equations. The case lists
 * are first held to published inputs and rounded results, then each model's runner must reproduce
 * those cases within 1e-12. The per-model tables share one order and are read with the same index,
 * so an entry added to one needs its counterpart in the others. Further tests feed small made-up
 * models to the comparison to fix its tolerance rule, its handling of exceptions and the choice of
 * period from a case id.
 */
#include "velmora/validation/gmpe_validation.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/expect_error.hpp"
#include "velmora/core/errors.hpp"
#include "velmora/validation/gmpe_reference.hpp"

namespace velmora {
namespace {

// Pairs the function that lists a model's cases with the one that runs them, so the same loops
// serve all three models.
struct ModelSet {
  std::string label;
  std::function<std::vector<ValidationCase>()> cases;
  std::function<std::vector<ValidationResult>()> validate;
};

// Built on the first call and kept for the whole run. The order of the sets must match PUBLISHED,
// SOURCE_BASES and MEASURES.
const std::vector<ModelSet>& model_sets() {
  static const std::vector<ModelSet> sets{
      {"KB2011", kayabali_beyaz_2011_cases, validate_kayabali_beyaz_2011},
      {"GK2002", gulkan_kalkan_2002_cases, validate_gulkan_kalkan_2002},
      {"AC2010", akkar_cagnan_2010_cases, validate_akkar_cagnan_2010},
  };
  return sets;
}

// One published case: inputs, and the expected values as published to three significant digits.
struct PublishedCase {
  std::string case_id;
  double magnitude;
  double distance_km;
  double vs30_m_s;
  double mean_ln_g_about;
  double sigma_ln_about;
};

// The outer index is the model, the inner one the case in its published order; both are compared
// by position, so the order matters.
const std::vector<std::vector<PublishedCase>> PUBLISHED{
    {{"lower-bound-near", 4.0, 0.0, 760, -3.57, 0.707},
     {"m5-r10", 5.0, 10.0, 760, -3.47, 0.707},
     {"m6-r20", 6.0, 20.0, 760, -3.13, 0.707},
     {"m7-r100", 7.0, 100.0, 760, -3.77, 0.707},
     {"upper-bound-far", 7.4, 200.0, 760, -4.26, 0.707}},
    {{"pga-lower-bound-rock", 5.0, 0.0, 700, -1.54, 0.562},
     {"sa010-soft-soil", 5.5, 10.0, 200, -1.27, 0.621},
     {"sa030-soil", 6.0, 30.0, 400, -1.32, 0.54},
     {"sa100-rock", 7.0, 75.0, 700, -2.15, 0.756},
     {"sa200-upper-bound-far", 7.5, 150.0, 700, -3.15, 0.895}},
    {{"pga-lower-branch-rock-ss", 5.0, 0.0, 760, -2.51, 0.832},
     {"sa003-normal-soft", 5.5, 10.0, 180, -1.99, 0.828},
     {"sa020-c1-transition", 6.5, 30.0, 300, -1.71, 0.891},
     {"sa100-reverse-stiff", 7.0, 75.0, 450, -2.92, 0.912},
     {"sa200-upper-bound-far", 7.6, 200.0, 760, -4.31, 0.907}},
};

// Compared character for character with the source text of the cases, so a change of wording there
// must be repeated here. Adjacent literals join, which leaves one entry per model.
const std::vector<std::string> SOURCE_BASES{
    "Kayabali-Beyaz revised user-supplied reanalysis; PGA in cm/s2, Mw, epicentral distance in km, sigma(ln)=0.707",
    "G\u00fclkan & Kalkan (2002), Eq. (1) and Table 3; Y in g, Mw, closest horizontal distance rcl in km, Vs in m/s, "
    "and period-specific sigma in natural-log units",
    "Akkar & \u00c7a\u011fnan (2010), Eqs. (1)-(4), Tables 2-3; geometric-mean PGA/PSA, Mw, Rjb in km, Vs30 in m/s, "
    "and period-specific intraevent/interevent sigma",
};

const std::vector<DistanceMeasureType> MEASURES{DistanceMeasureType::EPICENTRAL, DistanceMeasureType::JOYNER_BOORE,
                                                DistanceMeasureType::JOYNER_BOORE};

// The reference equations reproduce the published figures (to their three digits), on the
// published inputs, in the published order.
TEST(GmpeValidationCases, AreThePublishedCasesWithReferenceExpectations) {
  for (std::size_t m = 0; m < model_sets().size(); ++m) {
    SCOPED_TRACE(model_sets()[m].label);
    const std::vector<ValidationCase> cases = model_sets()[m].cases();
    // Stops the test on a different count, since the loop below indexes PUBLISHED by the position
    // in the case list.
    ASSERT_EQ(cases.size(), PUBLISHED[m].size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const ValidationCase& c = cases[i];
      const PublishedCase& published = PUBLISHED[m][i];
      SCOPED_TRACE(published.case_id);
      EXPECT_EQ(c.case_id(), published.case_id);
      EXPECT_EQ(c.inputs().magnitude(), published.magnitude);
      EXPECT_EQ(c.inputs().distance_km(), published.distance_km);
      EXPECT_EQ(c.inputs().vs30_m_s(), published.vs30_m_s);
      EXPECT_EQ(c.inputs().distance_measure(), MEASURES[m]);
      // Some case ids speak of normal or reverse faulting, but the inputs carry no rake, so the
      // style cannot be read from them.
      EXPECT_FALSE(c.inputs().rake_degrees().has_value());
      // Half a unit of the last published digit: -3.57 admits means from -3.575 to -3.565. The
      // sigmas have three decimals, hence 0.0005 on the next line.
      EXPECT_NEAR(c.expected_mean_ln_g(), published.mean_ln_g_about, 0.005);
      EXPECT_NEAR(c.expected_sigma_ln(), published.sigma_ln_about, 0.0005);
      EXPECT_EQ(c.source_basis(), SOURCE_BASES[m]);
      EXPECT_EQ(c.tolerance(), 1e-12);
    }
  }
}

// The case sa020-c1-transition has this magnitude and distance but a Vs30 of 300 m/s. Evaluating
// period 0 at 760 m/s shows where its rock motion falls, so changed inputs that leave the
// transition are noticed.
TEST(GmpeValidationCases, AkkarCagnanTransitionCaseLiesInTheCubicPartOfTheSiteTerm) {
  // On rock the site term is zero, so the reference mean is ln of the rock PGA: about 0.049 g at
  // M 6.5 and 30 km, inside the cubic transition between 0.03 and 0.09 g.
  const double rock_pga_g =
      std::exp(akkar_cagnan_2010_reference(6.5, 30.0, 760.0, 0.0, FaultingStyle::STRIKE_SLIP).mean_ln_g);
  EXPECT_NEAR(rock_pga_g, 0.049, 0.0005);
}

TEST(GmpeValidation, AllFifteenCasesPassAgainstTheModels) {
  for (const ModelSet& set : model_sets()) {
    SCOPED_TRACE(set.label);
    const std::vector<ValidationCase> cases = set.cases();
    const std::vector<ValidationResult> results = set.validate();
    // Results are matched to cases by position, so the counts must agree before the loop starts.
    ASSERT_EQ(results.size(), cases.size());
    for (std::size_t i = 0; i < results.size(); ++i) {
      const ValidationResult& r = results[i];
      SCOPED_TRACE(r.case_id());
      EXPECT_TRUE(r.passed());
      EXPECT_EQ(r.case_id(), cases[i].case_id());
      EXPECT_EQ(r.expected_mean_ln_g(), cases[i].expected_mean_ln_g());
      EXPECT_EQ(r.expected_sigma_ln(), cases[i].expected_sigma_ln());
      // States the limit again beside passed(), so loosening the tolerance of a case would not go
      // unnoticed.
      EXPECT_LE(r.absolute_mean_error(), 1e-12);
      EXPECT_LE(r.absolute_sigma_error(), 1e-12);
      EXPECT_EQ(r.source_basis(), cases[i].source_basis());
    }
  }
}

// Builds a case with the default tolerance. The models in the tests below ignore their input, so
// only the two expected values matter.
ValidationCase case_expecting(double mean_ln_g, double sigma_ln) {
  return ValidationCase({.case_id = "probe",
                         .inputs = GmpeInput({.magnitude = 6.0, .distance_km = 10.0, .vs30_m_s = 760.0}),
                         .expected_mean_ln_g = mean_ln_g,
                         .expected_sigma_ln = sigma_ln,
                         .source_basis = "basis"});
}

TEST(GmpeValidation, ComparisonIsAbsoluteAndInclusive) {
  // Expected mean 0: the error of a mean of 2e-12 is exactly 2e-12, twice the tolerance.
  const ValidationResult off =
      validate_gmpe_case([](const GmpeInput&) { return LognormalGroundMotion(2e-12, 0.5); }, case_expecting(0.0, 0.5));
  // The sigma agrees exactly here, so an error in the mean is enough to fail the case.
  EXPECT_FALSE(off.passed());
  EXPECT_EQ(off.absolute_mean_error(), 2e-12);
  EXPECT_EQ(off.absolute_sigma_error(), 0.0);
  EXPECT_EQ(off.calculated_mean_ln_g(), 2e-12);
  EXPECT_EQ(off.case_id(), "probe");
  EXPECT_EQ(off.source_basis(), "basis");

  // Errors of exactly the tolerance pass (all values binary-exact); one ulp more fails.
  const ValidationCase quarter({.case_id = "quarter",
                                .inputs = GmpeInput({.magnitude = 6.0, .distance_km = 10.0, .vs30_m_s = 760.0}),
                                .expected_mean_ln_g = -1.0,
                                .expected_sigma_ln = 0.5,
                                .source_basis = "",
                                .tolerance = 0.25});
  // Both errors sit on the limit: |-1.25 + 1.0| and |0.75 - 0.5| are each 0.25. The next check
  // moves both values to the other side of the expectation, so the sign of an error plays no part.
  EXPECT_TRUE(
      validate_gmpe_case([](const GmpeInput&) { return LognormalGroundMotion(-1.25, 0.75); }, quarter).passed());
  EXPECT_TRUE(
      validate_gmpe_case([](const GmpeInput&) { return LognormalGroundMotion(-0.75, 0.25); }, quarter).passed());
  // The next double further from -1.0 than -1.25, which makes the smallest error above 0.25 that a
  // mean on this side can have.
  const double beyond = std::nextafter(-1.25, -2.0);
  const ValidationResult failed =
      validate_gmpe_case([&](const GmpeInput&) { return LognormalGroundMotion(beyond, 0.5); }, quarter);
  EXPECT_FALSE(failed.passed());
  // Subtracting two doubles this close to each other is exact, so strict equality is justified.
  EXPECT_EQ(failed.absolute_mean_error(), -1.0 - beyond);
  // The counterpart for sigma: the mean matches and an error of about 0.26 in sigma alone fails
  // the case.
  EXPECT_FALSE(
      validate_gmpe_case([](const GmpeInput&) { return LognormalGroundMotion(-1.0, 0.76); }, quarter).passed());
}

TEST(GmpeValidation, AnErrorOfTheModelPropagates) {
  EXPECT_THAT(
      [] {
        // The return type must be spelled out, because a lambda that only throws would otherwise
        // be deduced to return void.
        validate_gmpe_case([](const GmpeInput&) -> LognormalGroundMotion { throw ValidationError("Model failed."); },
                           case_expecting(0.0, 0.5));
      },
      test::throws_validation_error("Model failed."));
}

TEST(GmpeValidation, GulkanKalkanRunnerPicksThePeriodByCaseIdPrefix) {
  // No value stands for PGA. Prefixes are matched exactly and only at the start of the id, and
  // what is not recognised falls back to 2.0 s: sa050 is not parsed as 0.5 s, and neither PGA in
  // capitals nor xsa010 matches.
  const std::vector<std::pair<std::string, std::optional<double>>> cases{
      {"pga-lower-bound-rock", std::nullopt},
      {"pga", std::nullopt},
      {"sa010-soft-soil", 0.1},
      {"sa030-soil", 0.3},
      {"sa100-rock", 1.0},
      {"sa200-upper-bound-far", 2.0},
      {"sa050-anything", 2.0},
      {"PGA-upper-case", 2.0},
      {"", 2.0},
      {"xsa010", 2.0},
  };
  for (const auto& [case_id, period_s] : cases) {
    EXPECT_EQ(gulkan_kalkan_2002_case_period_s(case_id), period_s) << case_id;
  }
}

}  // namespace
}  // namespace velmora
