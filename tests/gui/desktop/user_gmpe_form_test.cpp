/*
 * Checks the path from the GMPE editor's texts to a usable definition.
 * parse_user_gmpe_coefficients turns the coefficient text into ordered name and value pairs,
 * user_gmpe_definition_data builds JSON from the whole form, and
 * UserDefinedGmpeDefinition::from_dict validates that JSON. Unreadable numbers are refused while
 * the JSON is built, whereas a bad expression is refused only by from_dict.
 */
#include "velmora/gui/gmpe_page/user_gmpe_form.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "velmora/core/errors.hpp"

namespace velmora::gui {
namespace {

UserGmpeFormValues editor_defaults() {
  return {.name = "MyUserGMPE",
          .region = "User Defined",
          .tectonic_regime = "Active Shallow Crust",
          .distance_measure = "Rjb",
          .min_magnitude = "4.0",
          .max_magnitude = "8.0",
          .min_distance_km = "0.0",
          .max_distance_km = "200.0",
          .coefficients = "c0 = -4.0\nc1 = 1.0\nc2 = -1.2\nh = 5.0",
          .mean_expression = "c0 + c1*M + c2*log(sqrt(R**2 + h**2))",
          .mean_space = "ln_g",
          .sigma_expression = "0.60",
          .sigma_space = "ln"};
}

TEST(UserGmpeCoefficientsTest, SplitsAtEqualsThenColonThenBlanksInLineOrder) {
  // The comment line and the empty line yield no pair, and the run of two blanks after h counts as
  // a single separator.
  const GmpeCoefficients parsed = parse_user_gmpe_coefficients("  # published table 3\nc1: 1.5\n\nh  5e-1\n");
  ASSERT_EQ(parsed.size(), 2U);
  EXPECT_EQ(parsed[0], (std::pair<std::string, double>{"c1", 1.5}));
  EXPECT_EQ(parsed[1], (std::pair<std::string, double>{"h", 0.5}));
}

TEST(UserGmpeCoefficientsTest, RefusesBadLinesNamingThem) {
  const std::pair<const char*, const char*> cases[] = {
      {"c0 = -4.0\nc1", "Coefficient line 2: use c0 = -1.23"},
      {"c0 1 2", "Coefficient line 1: use c0 = -1.23"},
      {"# note\n = 4", "Coefficient line 2: coefficient name is empty."},
      {"c0 = 1\nc0: 2", "Coefficient \"c0\" is entered more than once."},
      {"c0 = 1\n\nc1 = one", "Coefficient line 3: \"one\" is not numeric."},
  };
  for (const auto& [text, message] : cases) {
    try {
      parse_user_gmpe_coefficients(text);
      ADD_FAILURE() << text;
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(error.what(), std::string(message)) << text;
    }
  }
}

TEST(UserGmpeDefinitionDataTest, EditorDefaultsMakeAValidDefinitionWithBlankNamesUserDefined) {
  UserGmpeFormValues form = editor_defaults();
  form.name = "  MyUserGMPE ";
  form.region = " ";
  form.tectonic_regime = "";
  const Json data = user_gmpe_definition_data(form);
  EXPECT_EQ(data.front(), "velmora.user_gmpe.v1");
  EXPECT_EQ(data["name"], "MyUserGMPE");
  EXPECT_EQ(data["region"], "User Defined");
  EXPECT_EQ(data["tectonic_regime"], "User Defined");
  EXPECT_EQ(data["distance_range_km"], Json::array({0.0, 200.0}));
  // Coefficients keep the order of their lines, so h, typed fourth, is found at index 3.
  const UserDefinedGmpeDefinition definition = UserDefinedGmpeDefinition::from_dict(data);
  EXPECT_EQ(definition.coefficients().size(), 4U);
  EXPECT_EQ(definition.coefficients()[3].first, "h");
}

TEST(UserGmpeDefinitionDataTest, UnparsedRangeIsRefusedByTheNumberParser) {
  UserGmpeFormValues form = editor_defaults();
  form.max_magnitude = "eight";
  EXPECT_THROW(user_gmpe_definition_data(form), std::invalid_argument);
}

TEST(UserGmpeFormTest, ProposedFileNameStaysInItsFolder) {
  EXPECT_EQ(proposed_user_gmpe_file_name("MyUserGMPE"), "MyUserGMPE.json");
  // Each separator becomes one underscore while dots stay, so the result has no folder part.
  EXPECT_EQ(proposed_user_gmpe_file_name("../../etc/x"), ".._.._etc_x.json");
  // Colon, backslash, bar, question mark and line break are each replaced singly, which gives two
  // underscores after C and two at the end.
  EXPECT_EQ(proposed_user_gmpe_file_name("C:\\a|b?\n"), "C__a_b__.json");
  EXPECT_EQ(proposed_user_gmpe_file_name("Gülkan model"), "Gülkan model.json");
}

TEST(UserGmpeFormTest, RefusedDefinitionSaysWhy) {
  UserGmpeFormValues form = editor_defaults();
  // The name q is not among the form's four coefficients, so the expression cannot be resolved.
  form.mean_expression = "c0 + q";
  try {
    UserDefinedGmpeDefinition::from_dict(user_gmpe_definition_data(form));
    FAIL();
  } catch (const ValidationError& error) {
    const std::string message = message_with_causes(error);
    EXPECT_TRUE(message.starts_with("User-defined GMPE JSON contains invalid or missing fields.\n")) << message;
    // A longer text proves that a cause follows the general first line, without tying the test to
    // its wording.
    EXPECT_GT(message.size(), std::string_view("User-defined GMPE JSON contains invalid or missing fields.\n").size());
  }
}

}  // namespace
}  // namespace velmora::gui
