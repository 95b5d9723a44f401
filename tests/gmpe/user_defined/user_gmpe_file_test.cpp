/*
 * Checks how a UserDefinedGmpeDefinition moves between its fields, its JSON object and a file on
 * disk, and which error each kind of bad input gives. The good path runs from written_definition()
 * through to_json_file to the exact text in WRITTEN_TEXT and back, so those two must be changed
 * together. The refusal cases mostly spoil one entry in a fresh copy of minimal_dict(). A wrong
 * schema or an unknown key is reported with its own message and no cause, while the other field
 * failures share INVALID_FIELDS and carry the specific reason as cause.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "gmpe/user_defined/example_definition.hpp"
#include "support/expect_error.hpp"
#include "velmora/core/errors.hpp"
#include "velmora/core/json_values.hpp"
#include "velmora/gmpe/user_defined/user_gmpe_definition.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using ::testing::StartsWith;

// Only the outer message; the tests read the specific reason from the cause of the error.
const std::string INVALID_FIELDS = "User-defined GMPE JSON contains invalid or missing fields.";
const std::string SCHEMA = "User-defined GMPE schema must be \"velmora.user_gmpe.v1\".";
const std::string UNREADABLE = "Could not read user-defined GMPE JSON: ";

// Numbers that show the documented forms: a whole number keeps ".0", small and large ones take
// the exponent form, fixed notation holds up to 1e16.
UserDefinedGmpeDefinition written_definition() {
  // Fields not set below keep the values of example_fields(), and they appear in WRITTEN_TEXT as
  // well, for example the region "Anatolia", so a change in that helper changes the expected file.
  UserDefinedGmpeDefinition::Fields fields = test::example_fields();
  // A hex escape runs on through every hex digit after it. Here the space ends \x94 and the letter
  // r ends \x9F; a letter from a to f in that place would be swallowed, and the literal would have
  // to be split.
  fields.name = "Deprem modeli \xE2\x80\x94 A\xC4\x9Fr\xC4\xB1";  // "Deprem modeli — Ağrı"
  // 1e15 and 1e16 stand on the two sides of the change of form: the file holds 1000000000000000.0
  // for the first and 1e+16 for the second.
  fields.coefficients = {{"c0", 5.0}, {"c1", 1.5e-05}, {"c2", 1e16}, {"c3", 1e15}, {"h", -0.1}};
  fields.mean_expression = "c0 + c1*M + c2*R + c3 + h";
  // Differs from the default "ln", so a writer or reader that dropped this key would break the
  // round trip.
  fields.sigma_space = "log10";
  return UserDefinedGmpeDefinition(fields);
}

// Compared as a whole string, so key order, two-space indents, one array element per line,
// unescaped UTF-8 letters and the newline after the last brace all count.
constexpr const char* WRITTEN_TEXT = R"({
  "schema": "velmora.user_gmpe.v1",
  "name": "Deprem modeli — Ağrı",
  "region": "Anatolia",
  "tectonic_regime": "Active shallow crust",
  "distance_measure": "Rjb",
  "magnitude_range": [
    4.0,
    7.5
  ],
  "distance_range_km": [
    0.0,
    200.0
  ],
  "coefficients": {
    "c0": 5.0,
    "c1": 1.5e-05,
    "c2": 1e+16,
    "c3": 1000000000000000.0,
    "h": -0.1
  },
  "mean_expression": "c0 + c1*M + c2*R + c3 + h",
  "sigma_expression": "0.60",
  "mean_space": "ln_g",
  "sigma_space": "log10"
}
)";

// Gives each test a folder of its own. GoogleTest builds a new fixture object per test, so files
// written by one test are not seen by the next.
class UserGmpeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id separates test programs running side by side; the random number separates the
    // tests within one process.
    std::random_device device;
    folder_ = fs::temp_directory_path() /
              ("velmora-user-gmpe-" + std::to_string(::getpid()) + "-" + std::to_string(device()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // With an error_code argument remove_all reports a failure there instead of throwing, so
    // trouble in cleaning up does not fail a test that passed.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Replaces any file of that name and returns its path, so a call can stand directly inside
  // from_json_file(...). Binary mode keeps "\n" and "\r\n" as given, and the temporary stream is
  // closed at the end of its statement, before the path is used.
  fs::path write(const std::string& name, const std::string& text) const {
    fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Reads the bytes unchanged, line endings included. A file that cannot be opened gives an empty
  // string, which then fails the comparison.
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path folder_;
};

TEST_F(UserGmpeFile, WritesTheDocumentedLayoutAndReadsItBack) {
  const UserDefinedGmpeDefinition definition = written_definition();
  const fs::path path = folder_ / "model.json";
  // The target already exists, so the exact comparison below also shows that writing replaces the
  // old contents.
  write("model.json", "older contents");
  EXPECT_EQ(definition.to_json_file(path), path);
  EXPECT_EQ(read(path), WRITTEN_TEXT);
  EXPECT_EQ(UserDefinedGmpeDefinition::from_json_file(path), definition);

  // Windows line endings read the same.
  std::string crlf;
  // Both branches must have the same type, which is why the single character is made into a string
  // too.
  for (const char c : std::string(WRITTEN_TEXT)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(UserDefinedGmpeDefinition::from_json_file(write("crlf.json", crlf)), definition);
}

// The model file of the example jobs, written by hand, reads as it is.
TEST_F(UserGmpeFile, ReadsTheExampleModel) {
  // This file is shared with the example jobs: renaming the model there or changing its number of
  // coefficients must be matched here.
  const UserDefinedGmpeDefinition example =
      UserDefinedGmpeDefinition::from_json_file(fs::path(VELMORA_EXAMPLES) / "jobs" / "data" / "local_user_model.json");
  EXPECT_EQ(example.name(), "LocalExample2024");
  EXPECT_EQ(example.coefficients().size(), 3u);
}

TEST_F(UserGmpeFile, WriteFailuresAreThePlatformsErrors) {
  const UserDefinedGmpeDefinition definition = written_definition();
  // The folder "missing" is not created first. The write fails with the filesystem's own
  // exception, whereas a failed read is a ValidationError, as the next test shows.
  EXPECT_THROW(definition.to_json_file(folder_ / "missing" / "model.json"), fs::filesystem_error);
}

TEST_F(UserGmpeFile, RefusesFilesItCannotRead) {
  const auto from_file = [](const fs::path& path) { UserDefinedGmpeDefinition::from_json_file(path); };
  // The reasons after the prefix are the operating system's own words. On Linux a directory can be
  // opened for reading and fails only when it is read, so a check of the opening alone would not
  // find the second case.
  EXPECT_THAT([&] { from_file(folder_ / "absent.json"); },
              test::throws_validation_error(UNREADABLE + "No such file or directory"));
  EXPECT_THAT([&] { from_file(folder_); }, test::throws_validation_error(UNREADABLE + "Is a directory"));
  // The schema is wrong here too, yet the repeated key is what gets reported, and it is found
  // inside a nested object.
  EXPECT_THAT([&] { from_file(write("repeated.json", R"({"schema": 1, "coefficients": {"a": 1, "a": 2}})")); },
              test::throws_validation_error(UNREADABLE + "JSON object repeats the key \"a\"."));
  EXPECT_THAT([&] { from_file(write("array.json", "[1, 2]")); },
              test::throws_validation_error("User-defined GMPE JSON root must be an object."));
  // The JSON library words these reasons.
  const std::string not_utf8 = "{\"schema\": \"velmora.user_gmpe.v1\", \"name\": \"A\xC4\"}";
  // The three texts are an object cut short, a second value after a complete one, and a byte \xC4
  // that opens a two-byte UTF-8 character but is followed by a quote. Only the start of the
  // message is compared.
  for (const std::string& text : {std::string("{\"schema\": "), std::string("{} {}"), not_utf8}) {
    SCOPED_TRACE(text);
    EXPECT_THAT([&] { from_file(write("broken.json", text)); },
                ::testing::ThrowsMessage<ValidationError>(StartsWith(UNREADABLE + "parse error")));
  }
}

TEST(UserGmpeDict, HoldsTheFieldsInFileOrder) {
  const Json data = written_definition().to_dict();
  // Comparing dumped text makes the order of keys and the form of numbers count: 5 and 5.0 dump
  // differently.
  EXPECT_EQ(data.dump(), Json::parse(WRITTEN_TEXT).dump());
}

// A valid object without the optional keys. Its mean expression uses only M and so needs no
// coefficients, and its whole-number ranges also show that 4 and 8 are read as 4.0 and 8.0.
Json minimal_dict() {
  return {{"schema", "velmora.user_gmpe.v1"}, {"name", "Minimal"},
          {"distance_measure", "Repi"},       {"magnitude_range", {4, 8}},
          {"distance_range_km", {0, 100}},    {"mean_expression", "M"},
          {"sigma_expression", "0.5"}};
}

TEST(UserGmpeDict, FillsTheDocumentedDefaults) {
  const UserDefinedGmpeDefinition definition = UserDefinedGmpeDefinition::from_dict(minimal_dict());
  EXPECT_EQ(definition.region(), "User Defined");
  EXPECT_EQ(definition.tectonic_regime(), "User Defined");
  EXPECT_TRUE(definition.coefficients().empty());
  EXPECT_EQ(definition.mean_space(), "ln_g");
  EXPECT_EQ(definition.sigma_space(), "ln");
  EXPECT_EQ(definition.magnitude_range(), std::make_pair(4.0, 8.0));
}

TEST(UserGmpeDict, RefusesAnotherSchemaWithoutWrapping) {
  Json other_version = minimal_dict();
  other_version["schema"] = "velmora.user_gmpe.v2";
  Json numeric = minimal_dict();
  numeric["schema"] = 1;
  Json missing = minimal_dict();
  missing.erase("schema");
  // The last case wraps a valid object in an array. from_dict answers it with the schema message,
  // while from_json_file has a separate message for a root that is not an object.
  for (const Json& data : {other_version, numeric, missing, Json::array({minimal_dict()})}) {
    const auto error = test::expect_error<ValidationError>([&] { UserDefinedGmpeDefinition::from_dict(data); }, SCHEMA);
    EXPECT_EQ(test::cause_of(error), nullptr);
  }
}

// The dictionary form reports every failure with one message and keeps the specific one as cause.
TEST(UserGmpeDict, WrapsEveryOtherFailure) {
  // Each row spoils one entry, so the cause is unambiguous. Some rows come in pairs that differ in
  // reason: "Rrup" is a known measure that is not supported, while "REPI" is not recognised
  // because case matters; the text "abc" is not a number, while "inf" is read as one and then
  // refused as not finite.
  const struct {
    std::function<void(Json&)> change;
    std::string cause;
  } cases[] = {
      {[](Json& d) { d.erase("name"); }, "Missing key \"name\"."},
      {[](Json& d) { d["name"] = nullptr; }, "Value null is not a text."},
      {[](Json& d) { d["name"] = " "; }, "User-defined GMPE name must not be empty."},
      {[](Json& d) { d["distance_measure"] = "Rrup"; },
       "User-defined GMPE v1 supports Repi, Rhypo, or Rjb distance only."},
      {[](Json& d) { d["distance_measure"] = "REPI"; }, "Unsupported user-defined GMPE distance measure."},
      {[](Json& d) { d["magnitude_range"] = {5}; }, "\"magnitude_range\" must be an array of two numbers."},
      {[](Json& d) { d["distance_range_km"] = 5; }, "\"distance_range_km\" must be an array of two numbers."},
      {[](Json& d) {
         d["magnitude_range"] = {8, 4};
       },
       "User-defined GMPE magnitude_range must be [min, max] with min < max."},
      {[](Json& d) {
         d["magnitude_range"] = {true, 8};
       },
       "Value true is not a number."},
      {[](Json& d) { d["coefficients"] = Json::array(); }, "\"coefficients\" must be an object."},
      {[](Json& d) {
         d["coefficients"] = {{"c", "abc"}};
       },
       "Value \"abc\" is not a number."},
      {[](Json& d) {
         // R is the distance variable in the expressions, so a coefficient may not take that name.
         d["coefficients"] = {{"R", 1}};
       },
       "Invalid coefficient name \"R\"."},
      {[](Json& d) {
         d["coefficients"] = {{"c", "inf"}};
       },
       "Coefficient \"c\" must be finite."},
      {[](Json& d) { d["mean_space"] = "g"; }, "mean_space must be ln_g, log10_g, ln_cm_s2, or log10_cm_s2."},
      {[](Json& d) { d["sigma_space"] = Json::object(); }, "Value {} is not a text."},
      {[](Json& d) { d["mean_expression"] = "M ^ 2"; },
       "Unsupported syntax in user-defined GMPE expression: bitwise operator."},
      {[](Json& d) { d["mean_expression"] = "system(1)"; },
       "Only approved mathematical functions may be called in a user-defined GMPE."},
      {[](Json& d) { d["sigma_expression"] = "0.5 * k"; }, "Unknown symbol \"k\" in user-defined GMPE expression."},
      {[](Json& d) { d["mean_expression"] = "log(M, base=10)"; },
       "Keyword arguments are not supported in user-defined GMPE expressions."},
      {[](Json& d) { d["sigma_expression"] = "0.5 +"; }, "Invalid user-defined GMPE expression: 0.5 +"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cause);
    Json data = minimal_dict();
    c.change(data);
    const auto error =
        test::expect_error<ValidationError>([&] { UserDefinedGmpeDefinition::from_dict(data); }, INVALID_FIELDS);
    EXPECT_EQ(test::message_of(test::cause_of(error)), c.cause);
    // The cause must also be catchable as std::invalid_argument, not just carry the right text.
    EXPECT_TRUE(test::holds<std::invalid_argument>(test::cause_of(error)));
  }
}

// A key the file object does not have is refused at once, naming it, rather than left unread; the
// coefficient names inside "coefficients" are the user's own.
TEST(UserGmpeDict, RefusesUnknownKeysWithoutWrapping) {
  // A suggestion is expected for one extra letter and for a different case, and none for a word
  // close to no known key.
  const struct {
    const char* key;
    std::string message;
  } cases[] = {
      {"sigma_spaces", "sigma_spaces: unknown key (did you mean \"sigma_space\"?)."},
      {"Name", "Name: unknown key (did you mean \"name\"?)."},
      {"author", "author: unknown key."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    Json data = minimal_dict();
    data[c.key] = "x";
    const auto error =
        test::expect_error<ValidationError>([&] { UserDefinedGmpeDefinition::from_dict(data); }, c.message);
    EXPECT_EQ(test::cause_of(error), nullptr);
  }
  Json data = minimal_dict();
  // The same word that is refused at the top level is accepted as a coefficient name, even though
  // neither expression uses it.
  data["coefficients"] = {{"sigma_spaces", 1.0}};
  EXPECT_EQ(UserDefinedGmpeDefinition::from_dict(data).coefficients().size(), 1u);
}

}  // namespace
}  // namespace velmora
