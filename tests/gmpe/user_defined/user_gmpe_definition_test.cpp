/*
 * Checks what a definition keeps, what it refuses and when two are equal. Construction does all
 * the validation, in a fixed order that stops at the first broken rule, and compiles both formulas
 * against the coefficient names. Each test edits a copy of the example fields and builds from it,
 * so an unedited field is known to be valid.
 */
#include "velmora/gmpe/user_defined/user_gmpe_definition.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <string>
#include <utility>

#include "gmpe/user_defined/example_definition.hpp"
#include "support/expect_error.hpp"
#include "support/special_values.hpp"
#include "velmora/core/errors.hpp"

namespace velmora {
namespace {

using Fields = UserDefinedGmpeDefinition::Fields;
using test::INF;
using test::NaN;

TEST(UserDefinedGmpeDefinition, KeepsTheValidatedFields) {
  Fields fields = test::example_fields();
  fields.name = " \t Example model\xC2\xA0";  // a trailing no-break space is white space too
  const UserDefinedGmpeDefinition definition(fields);
  EXPECT_EQ(definition.name(), "Example model");
  EXPECT_EQ(definition.region(), "Anatolia");
  EXPECT_EQ(definition.tectonic_regime(), "Active shallow crust");
  // The example gives the measure as the text "Rjb"; the definition stores the enumerator.
  EXPECT_EQ(definition.distance_measure(), DistanceMeasureType::JOYNER_BOORE);
  EXPECT_EQ(definition.magnitude_range(), std::make_pair(4.0, 7.5));
  EXPECT_EQ(definition.distance_range_km(), std::make_pair(0.0, 200.0));
  EXPECT_EQ(definition.coefficients(), fields.coefficients);
  EXPECT_EQ(definition.mean_expression(), fields.mean_expression);
  // The example sets neither space, so these two are the defaults.
  EXPECT_EQ(definition.mean_space(), "ln_g");
  EXPECT_EQ(definition.sigma_space(), "ln");

  // The measure may also be given as an enumerator. Region, tectonic regime and coefficients are
  // left out to show that they are optional; the formulas then use only variables and numbers.
  const UserDefinedGmpeDefinition by_enumerator({.name = "m",
                                                 .distance_measure = DistanceMeasureType::EPICENTRAL,
                                                 .magnitude_range = {5.0, 6.0},
                                                 .distance_range_km = {1.0, 2.0},
                                                 .mean_expression = "M",
                                                 .sigma_expression = "1"});
  EXPECT_EQ(by_enumerator.distance_measure(), DistanceMeasureType::EPICENTRAL);
  EXPECT_TRUE(by_enumerator.coefficients().empty());
}

// The change is applied to a fresh copy of the valid example, so a case lists only the fields it
// breaks.
struct Broken {
  const char* rule;
  std::function<void(Fields&)> change;
  std::string message;
};

// Each case also breaks a later rule where there is one, to show the order of the checks.
TEST(UserDefinedGmpeDefinition, RefusesBrokenRulesInOrder) {
  const std::string magnitude = "User-defined GMPE magnitude_range must be [min, max] with min < max.";
  const std::string distance = "User-defined GMPE distance_range_km must be [min, max] with 0 <= min < max.";
  const std::string unsupported_measure = "Unsupported user-defined GMPE distance measure.";
  const std::string other_measure = "User-defined GMPE v1 supports Repi, Rhypo, or Rjb distance only.";
  // The order is name, distance measure, magnitude range, distance range, coefficients, mean
  // space, sigma space, mean formula, sigma formula. A new rule needs a case that also breaks the
  // rule after it, or its place in the order goes untested.
  const Broken cases[] = {
      {"blank name",
       [](Fields& f) {
         f.name = " \t";
         f.distance_measure = "Rrup";
       },
       "User-defined GMPE name must not be empty."},
      {"unknown measure",
       [](Fields& f) {
         // Measure texts are case-sensitive: "Rjb" is accepted, "rjb" is unknown.
         f.distance_measure = "rjb";
         f.magnitude_range = {7, 5};
       },
       unsupported_measure},
      {"enumerator outside the enumeration",
       [](Fields& f) { f.distance_measure = static_cast<DistanceMeasureType>(99); }, unsupported_measure},
      {"Rrup",
       [](Fields& f) {
         // This text is recognised but its measure is not among those allowed here, hence a
         // different message from the one for an unknown text.
         f.distance_measure = "Rrup";
         f.magnitude_range = {7, 5};
       },
       other_measure},
      {"Rx", [](Fields& f) { f.distance_measure = DistanceMeasureType::RX; }, other_measure},
      {"equal magnitudes",
       [](Fields& f) {
         f.magnitude_range = {6, 6};
         f.distance_range_km = {-1, 5};
       },
       magnitude},
      {"reversed magnitudes",
       [](Fields& f) {
         f.magnitude_range = {7, 5};
       },
       magnitude},
      {"NaN magnitude",
       [](Fields& f) {
         // Comparisons with NaN are false, so a check written as "refuse if min >= max" would let
         // this range through.
         f.magnitude_range = {NaN, 7};
       },
       magnitude},
      {"infinite magnitude",
       [](Fields& f) {
         f.magnitude_range = {5, INF};
       },
       magnitude},
      {"negative distance",
       [](Fields& f) {
         f.distance_range_km = {-1, 5};
         f.coefficients = {{"R", 1}};
       },
       distance},
      {"equal distances",
       [](Fields& f) {
         f.distance_range_km = {10, 10};
       },
       distance},
      {"infinite distance",
       [](Fields& f) {
         f.distance_range_km = {0, INF};
       },
       distance},
      {"bad coefficient name",
       [](Fields& f) {
         f.coefficients = {{"2a", 1}};
         f.mean_space = "g";
       },
       "Invalid coefficient name \"2a\"."},
      {"NaN coefficient before a bad name",
       [](Fields& f) {
         // Coefficients are checked one at a time, name and value together: the value of a is
         // refused before the reserved name R is looked at. Checking all names first would change
         // the message.
         f.coefficients = {{"a", NaN}, {"R", 1}};
       },
       "Coefficient \"a\" must be finite."},
      {"infinite coefficient",
       [](Fields& f) {
         f.coefficients = {{"a", -INF}};
         f.mean_space = "g";
       },
       "Coefficient \"a\" must be finite."},
      {"mean space",
       [](Fields& f) {
         // The two spaces have separate vocabularies: "ln" is valid for sigma but not for the
         // mean, and "ln_g" the other way round.
         f.mean_space = "ln";
         f.sigma_space = "ln_g";
       },
       "mean_space must be ln_g, log10_g, ln_cm_s2, or log10_cm_s2."},
      {"sigma space",
       [](Fields& f) {
         f.sigma_space = "LN";
         f.mean_expression = "";
       },
       "sigma_space must be ln or log10."},
      {"mean formula",
       [](Fields& f) {
         f.mean_expression = "M ^ 2";
         f.sigma_expression = "";
       },
       "Unsupported syntax in user-defined GMPE expression: bitwise operator."},
      {"sigma formula", [](Fields& f) { f.sigma_expression = "0.6 * k"; },
       "Unknown symbol \"k\" in user-defined GMPE expression."},
      {"empty sigma formula", [](Fields& f) { f.sigma_expression = " "; },
       "User-defined GMPE expression must not be empty."},
  };
  for (const Broken& c : cases) {
    SCOPED_TRACE(c.rule);
    Fields fields = test::example_fields();
    c.change(fields);
    EXPECT_THAT([&] { UserDefinedGmpeDefinition{fields}; }, test::throws_validation_error(c.message));
  }
}

TEST(UserDefinedGmpeDefinition, RefusesCoefficientNamesAFormulaCouldNotUse) {
  // Variables, functions and constants are taken; "c0" here repeats the example's first name.
  for (const char* name : {"M", "R", "Vs30", "exp", "ln", "min", "pi", "e", "2a", "", "a-b", "a b", "\xC3\xA9", "c0"}) {
    SCOPED_TRACE(name);
    Fields fields = test::example_fields();
    // Appended after the example's own coefficients, so those pass first and "c0" is refused as a
    // duplicate.
    fields.coefficients.emplace_back(name, 1.0);
    EXPECT_THAT([&] { UserDefinedGmpeDefinition{fields}; },
                test::throws_validation_error(std::string("Invalid coefficient name \"") + name + "\"."));
  }
  // Case matters, and underscores and digits are letters of a name.
  Fields fields = test::example_fields();
  // "Pi", "E" and "vs30" differ only in case from the reserved "pi", "e" and "Vs30", and so stay
  // free for coefficients.
  fields.coefficients = {{"_m", 1.0}, {"Pi", 2.0}, {"E", 3.0}, {"vs30", 4.0}, {"r2_", 5.0}};
  fields.mean_expression = "_m + Pi + E + vs30 + r2_";
  const UserDefinedGmpeDefinition definition(fields);
  // The formula reads no variable, so empty ones will do. The values follow the coefficient order
  // and add up to 1 + 2 + 3 + 4 + 5 = 15.
  EXPECT_EQ(definition.mean_formula().evaluate({}, std::array{1.0, 2.0, 3.0, 4.0, 5.0}), 15.0);
}

TEST(UserDefinedGmpeDefinition, ComparesByFields) {
  const UserDefinedGmpeDefinition definition(test::example_fields());
  EXPECT_EQ(definition, UserDefinedGmpeDefinition(test::example_fields()));
  Fields other = test::example_fields();
  // Changes the value of h from 5 to 6 and leaves its name alone, so equality must look at values
  // too.
  other.coefficients.back().second = 6.0;
  EXPECT_NE(definition, UserDefinedGmpeDefinition(other));
  other = test::example_fields();
  // The example has "0.60", the same number written differently. Formulas are compared as text, so
  // definitions that evaluate alike can still be unequal.
  other.sigma_expression = "0.6";
  EXPECT_NE(definition, UserDefinedGmpeDefinition(other));
}

}  // namespace
}  // namespace velmora
