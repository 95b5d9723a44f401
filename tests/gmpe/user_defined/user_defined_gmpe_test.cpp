/*
 * Builds PGA models from definitions and checks what they report and what pga returns. The
 * definition supplies the names, limits and formulas; pga evaluates the median formula and then
 * the sigma formula, and the results come out in natural-log units of g. Most cases start from the
 * shared example and change only the fields under test, so the expected numbers rest on that
 * example's coefficients.
 */
#include "velmora/gmpe/user_defined/user_defined_gmpe.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "gmpe/user_defined/example_definition.hpp"
#include "support/expect_error.hpp"
#include "velmora/core/errors.hpp"

namespace velmora {
namespace {

using Fields = UserDefinedGmpeDefinition::Fields;

// Leaves the distance measure unset and fixes Vs30 at 760, which makes log(Vs30 / 760) exactly
// zero.
GmpeInput input(double magnitude, double distance_km) {
  return GmpeInput({.magnitude = magnitude, .distance_km = distance_km, .vs30_m_s = 760.0});
}

// The definition is validated here, so a change that breaks one of its rules throws while the
// model is built, before pga can be called.
UserDefinedPgaGmpe model_with(const std::function<void(Fields&)>& change) {
  Fields fields = test::example_fields();
  change(fields);
  return UserDefinedPgaGmpe(UserDefinedGmpeDefinition(fields));
}

TEST(UserDefinedPgaGmpe, IsAPgaModelWithTheDefinitionsMembers) {
  const UserDefinedPgaGmpe model{UserDefinedGmpeDefinition(test::example_fields())};
  EXPECT_EQ(model.definition(), UserDefinedGmpeDefinition(test::example_fields()));
  EXPECT_EQ(model.name(), "Example model");
  EXPECT_EQ(model.type_name(), "UserDefinedPgaGmpe");
  EXPECT_EQ(model.region(), "Anatolia");
  EXPECT_EQ(model.tectonic_regime(), "Active shallow crust");
  EXPECT_TRUE(model.capabilities().supports_pga());
  EXPECT_FALSE(model.capabilities().supports_sa());
  EXPECT_EQ(model.capabilities().distance_measure(), DistanceMeasureType::JOYNER_BOORE);
  EXPECT_EQ(model.as_sa(), nullptr);
  EXPECT_THAT([&] { model.capabilities().require_sa(0.2); },
              test::throws_error<UnsupportedIntensityMeasureError>("This GMPE does not support SA(0.2 s)."));

  // These are the example's magnitude and distance ranges, handed on unchanged.
  const GmpeOwnLimits limits = model.own_limits();
  EXPECT_EQ(limits.min_magnitude, 4.0);
  EXPECT_EQ(limits.max_magnitude, 7.5);
  EXPECT_EQ(limits.min_distance_km, 0.0);
  EXPECT_EQ(limits.max_distance_km, 200.0);
}

TEST(UserDefinedPgaGmpe, EvaluatesTheFormulasAtTheInput) {
  const UserDefinedPgaGmpe model{UserDefinedGmpeDefinition(test::example_fields())};
  // Exact: the same double operations as the formula, sqrt(0 + 25) being exactly 5.
  const LognormalGroundMotion motion = model.pga(input(6.0, 0.0));
  // With R = 0 and h = 5 this is -4 + 6 - 1.2*ln(5), about 0.069.
  EXPECT_EQ(motion.mean_ln_g(), -4.0 + 1.0 * 6.0 + -1.2 * std::log(5.0));
  EXPECT_EQ(motion.sigma_ln(), 0.6);
  EXPECT_FALSE(motion.has_sigma_components());

  // Outside the applicability ranges the model still answers: the engine applies them. A
  // distance measure given with the input is not read either.
  const LognormalGroundMotion far = model.pga(GmpeInput(
      {.magnitude = 9.0, .distance_km = 500.0, .vs30_m_s = 300.0, .distance_measure = DistanceMeasureType::RUPTURE}));
  EXPECT_EQ(far.mean_ln_g(), -4.0 + 1.0 * 9.0 + -1.2 * std::log(std::sqrt(500.0 * 500.0 + 25.0)));

  const UserDefinedPgaGmpe site_model = model_with([](Fields& f) { f.mean_expression = "log(Vs30 / 760)"; });
  EXPECT_EQ(site_model.pga(input(6.0, 0.0)).mean_ln_g(), 0.0);
}

TEST(UserDefinedPgaGmpe, ConvertsTheFormulaSpacesToNaturalLogsOfG) {
  const double ln10 = std::numbers::ln10;
  // One g is 980.665 cm/s², so a mean in ln cm/s² becomes ln g by subtracting this logarithm. For
  // log10_cm_s2 the base changes first: 2 * 2.3026 - 6.8882 is about -2.283. Sigma is a spread, so
  // the unit shift leaves it alone and only the change of base scales it.
  const double ln_cm_s2_per_g = std::log(980.665);
  const struct {
    const char* mean_space;
    const char* sigma_space;
    double mean_ln_g;
    double sigma_ln;
  } cases[] = {
      {"ln_g", "ln", 2.0, 0.5},
      {"log10_g", "log10", 2.0 * ln10, 0.5 * ln10},
      {"ln_cm_s2", "ln", 2.0 - ln_cm_s2_per_g, 0.5},
      {"log10_cm_s2", "log10", 2.0 * ln10 - ln_cm_s2_per_g, 0.5 * ln10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mean_space);
    // Constant formulas keep the inputs out of the result, leaving the conversion as the only
    // thing that differs between cases.
    const UserDefinedPgaGmpe model = model_with([&](Fields& f) {
      f.mean_expression = "2";
      f.sigma_expression = "0.5";
      f.mean_space = c.mean_space;
      f.sigma_space = c.sigma_space;
    });
    const LognormalGroundMotion motion = model.pga(input(6.0, 10.0));
    EXPECT_EQ(motion.mean_ln_g(), c.mean_ln_g);
    EXPECT_EQ(motion.sigma_ln(), c.sigma_ln);
  }
}

TEST(UserDefinedPgaGmpe, FormulaFailuresSurfaceFromPga) {
  // A zero sigma passes the definition and is refused with the ground motion.
  const UserDefinedPgaGmpe zero_sigma = model_with([](Fields& f) { f.sigma_expression = "0"; });
  EXPECT_THAT([&] { zero_sigma.pga(input(6.0, 10.0)); },
              test::throws_validation_error("GMPE sigma must be finite and greater than zero."));

  // Distance 0 lies inside the example's range of 0 to 200 km, yet the logarithm fails there.
  // Building a definition therefore does not prove that its formula works over the whole range;
  // callers must expect pga to throw.
  const UserDefinedPgaGmpe log_of_distance = model_with([](Fields& f) { f.mean_expression = "c0 + log(R)"; });
  EXPECT_NO_THROW(log_of_distance.pga(input(6.0, 10.0)));
  EXPECT_THAT([&] { log_of_distance.pga(input(6.0, 0.0)); },
              test::throws_validation_error(
                  "User-defined GMPE expression evaluation failed: logarithm of a non-positive number"));

  // The median is evaluated first.
  const UserDefinedPgaGmpe both_fail = model_with([](Fields& f) {
    // At M = 6 both formulas fail, the median by dividing by zero and sigma by the root of -6, so
    // the message shows which ran first.
    f.mean_expression = "1 / (M - 6)";
    f.sigma_expression = "sqrt(-M)";
  });
  EXPECT_THAT([&] { both_fail.pga(input(6.0, 10.0)); },
              test::throws_validation_error("User-defined GMPE expression evaluation failed: division by zero"));
}

}  // namespace
}  // namespace velmora
