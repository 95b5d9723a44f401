/*
 * Checks how normalize_metadata turns a map of std::any values into JSON: the types it accepts,
 * the text it makes of number keys, and the error for a type it does not accept. One large map
 * covers the accepted types; the other tests cover infinity and refused values.
 */
#include "velmora/results/metadata.hpp"

#include <gtest/gtest.h>

#include <complex>
#include <limits>
#include <vector>

#include "support/expect_error.hpp"
#include "velmora/core/json_values.hpp"

namespace velmora {
namespace {

TEST(MetadataNormalisation, TurnsNestedValuesIntoJsonWithTextKeys) {
  const Metadata metadata = {
      {"text", std::string("Ankara")},
      {"literal", "site A"},
      {"count", 3},
      {"big", 9007199254740993LL},
      {"ratio", 0.5},
      {"flag", true},
      {"none", nullptr},
      {"levels", std::vector<double>{0.1, 0.2}},
      {"mixed", std::vector<std::any>{1, std::string("a"), std::vector<std::any>{}}},
      {"by_period", std::map<double, std::any>{{0.2, 1}, {1.0, 2}}},
      {"by_id", std::map<int, std::any>{{7, std::map<std::string, std::any>{{"k", false}}}}},
      {"json", Json{{"z", 1}, {"a", {1, 2}}}},
  };
  // Number keys become text: the period 1.0 keeps its decimal point as "1.0", while the integer 7
  // becomes "7".
  const Json expected = {
      {"big", 9007199254740993LL},  // integers stay exact
      {"by_id", {{"7", {{"k", false}}}}},
      {"by_period", {{"0.2", 1}, {"1.0", 2}}},
      {"count", 3},
      {"flag", true},
      {"json", {{"z", 1}, {"a", {1, 2}}}},
      {"levels", {0.1, 0.2}},
      {"literal", "site A"},
      {"mixed", {1, "a", Json::array()}},
      {"none", nullptr},
      {"ratio", 0.5},
      {"text", "Ankara"},
  };
  const Json normalised = normalize_metadata(metadata);
  EXPECT_EQ(normalised, expected);
  // The value is 2^53 + 1, which a double would round to 9007199254740992. JSON equality compares
  // integers and floats by value, so the stored types are checked separately.
  EXPECT_TRUE(normalised["big"].is_number_integer());
  EXPECT_TRUE(normalised["ratio"].is_number_float());
}

TEST(MetadataNormalisation, KeepsNonFiniteNumbers) {
  const Json normalised = normalize_metadata({{"inf", std::numeric_limits<double>::infinity()}});
  // JSON text cannot express infinity, so the number is read from the value in memory.
  EXPECT_EQ(normalised["inf"].get<double>(), std::numeric_limits<double>::infinity());
}

TEST(MetadataNormalisation, RefusesOtherValuesNamingTheirType) {
  struct Case {
    std::any value;
    const char* type_name;
  };
  // An empty std::any is refused as "void", and a binary JSON value is refused although other JSON
  // values are accepted.
  const Case cases[] = {
      {std::complex<double>(1, 2), "std::complex<double>"},
      // Found deep inside a structure, the offending value is named, not its container.
      {std::vector<std::any>{1, std::vector<std::any>{'c'}}, "char"},
      {std::map<std::string, std::any>{{"k", std::any()}}, "void"},
      {Json::binary({1, 2}), "binary"},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(
        [&] {
          normalize_metadata({{"key", c.value}});
        },
        test::throws_validation_error(std::string("Metadata value is not JSON serializable: ") + c.type_name + "."));
  }
}

}  // namespace
}  // namespace velmora
