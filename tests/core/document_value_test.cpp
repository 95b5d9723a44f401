#include "velmora/core/document_value.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/expect_error.hpp"
#include "velmora/core/json_values.hpp"

namespace velmora {
namespace {

using test::throws_validation_error;

// An unknown key is named by its path; a known key is offered only when it is the one nearest
// within two single-character edits.
TEST(DocumentValue, RefusesUnknownKeysSuggestingTheOnlyNearKnownOne) {
  const std::vector<std::string_view> known{"a_value", "b_value", "dip_degrees", "rake_degrees", "mfd"};
  const struct {
    const char* key;
    std::string message;
  } cases[] = {
      {"dip_degree", "record.dip_degree: unknown key (did you mean \"dip_degrees\"?)."},
      {"dpi_degrees", "record.dpi_degrees: unknown key (did you mean \"dip_degrees\"?)."},  // two edits
      {"a_valu", "record.a_valu: unknown key (did you mean \"a_value\"?)."},                // b_value is two edits away
      {"c_value", "record.c_value: unknown key."},  // a_value and b_value as near
      {"dip", "record.dip: unknown key."},          // three edits from mfd
      {"rake_degrees_x", "record.rake_degrees_x: unknown key (did you mean \"rake_degrees\"?)."},
      {"", "record[\"\"]: unknown key."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const Json data = {{"mfd", 1}, {c.key, 1}};
    EXPECT_THAT([&] { DocumentValue(data, "record").require_object(known); }, throws_validation_error(c.message));
  }
  const Json long_key = {{std::string(100'000, 'x'), 1}};
  EXPECT_THAT([&] { DocumentValue(long_key, "record").require_object(known); }, ::testing::Throws<ValidationError>());
  EXPECT_NO_THROW(DocumentValue(Json{{"mfd", 1}, {"a_value", 2}}).require_object(known));
  EXPECT_THAT([] { DocumentValue(Json::array(), "record").require_object({"a"}); },
              throws_validation_error("record: must be an object."));
}

// Keys join with "." (none at the root), indices with "[n]"; a key that is no plain name is
// quoted as JSON, so a path never breaks a line.
TEST(DocumentValue, NamesEveryValueByItsPath) {
  const Json data = Json::parse(R"({"sources": [{"mfd": {}}, {"a b": {"x\ny": null}}]})");
  const DocumentValue root(data);
  const std::vector<DocumentValue> sources = root.at("sources").elements();
  EXPECT_THAT([&] { sources[0].at("mfd").at("b_value"); },
              throws_validation_error("sources[0].mfd.b_value: is required."));
  EXPECT_THAT([&] { sources[1].at("a b").require_object({"name"}); },
              throws_validation_error("sources[1][\"a b\"][\"x\\ny\"]: unknown key."));
  EXPECT_THAT([&] { root.at("name"); }, throws_validation_error("name: is required."));
  EXPECT_THAT([&] { root.fail("must hold a project"); }, throws_validation_error("must hold a project."));
}

// Null is absent to find and at, and a value to member, whose conversions then refuse it.
TEST(DocumentValue, TellsMissingFromNullMembers) {
  const Json data = {{"rake", nullptr}, {"dip", "45.5"}, {"name", 0.3}, {"flag", true}};
  const DocumentValue record(data, "s");
  EXPECT_FALSE(record.find("rake").has_value());
  EXPECT_FALSE(record.member("strike").has_value());
  ASSERT_TRUE(record.member("rake").has_value());
  EXPECT_THAT([&] { record.member("rake")->number_or_numeric_text(); },
              throws_validation_error("s.rake: must be a number."));
  EXPECT_THAT([&] { record.at("rake"); }, throws_validation_error("s.rake: is required."));

  // The project file's lenient forms, and the strict forms of the job file.
  EXPECT_EQ(record.at("dip").number_or_numeric_text(), 45.5);
  EXPECT_EQ(record.at("name").text_or_number(), "0.3");
  EXPECT_THAT([&] { record.at("dip").number(); }, throws_validation_error("s.dip: must be a number."));
  EXPECT_THAT([&] { record.at("name").text(); }, throws_validation_error("s.name: must be text."));
  EXPECT_THAT([&] { record.at("flag").number_or_numeric_text(); },
              throws_validation_error("s.flag: must be a number."));
  EXPECT_THAT([&] { record.at("flag").text_or_number(); }, throws_validation_error("s.flag: must be text."));
  // A text that is not UTF-8 is refused by the rule, not by the JSON library quoting it.
  const Json latin1 = {{"dip", "k\xF6"}};
  EXPECT_THAT([&] { DocumentValue(latin1, "s").at("dip").number_or_numeric_text(); },
              throws_validation_error("s.dip: must be a number."));
}

// What a constructor refuses is reported at the value's path with its cause kept; at the root it
// passes unchanged.
TEST(DocumentValue, ReportsABuildersErrorAtItsPath) {
  const Json data = Json::object();
  const DocumentValue site(data, "site");
  EXPECT_THAT([&] { site.at_path([]() -> int { throw ValidationError("Vs30 must be finite."); }); },
              throws_validation_error("site: Vs30 must be finite."));
  EXPECT_EQ(site.at_path([] { return 7; }), 7);
  const auto with_cause = [] {
    try {
      throw std::runtime_error("disk");
    } catch (...) {
      std::throw_with_nested(ValidationError("Could not read."));
    }
  };
  try {
    site.at_path(with_cause);
    ADD_FAILURE() << "no error";
  } catch (const ValidationError& error) {
    EXPECT_STREQ(error.what(), "site: Could not read.");
    EXPECT_EQ(test::message_of(test::cause_of(std::current_exception())), "disk");
  }
  EXPECT_THAT([&] { DocumentValue(data).at_path([]() -> int { throw ValidationError("Kept."); }); },
              throws_validation_error("Kept."));
}

}  // namespace
}  // namespace velmora
