/*
 * Fixes the contract of a project and its file: the rules of the model, the reading of JSON
 * records, and the bytes that are written. Small builders make valid sources and fields, and each
 * test changes one thing and checks the result or the whole error message. Data goes from Project
 * through to_dict() and the writer to a file, then back through load_json() and from_dict(), and
 * the tests compare bytes, field values and events at both ends. Reading errors name the path of
 * the value inside the document, so a renamed key or a reordered check shows up here.
 */
#include "velmora/core/sources/project.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "support/expect_error.hpp"
#include "support/temp_folder.hpp"
#include "velmora/core/json_writer.hpp"
#include "velmora/core/read_file.hpp"
#include "velmora/core/sources/area_source.hpp"
#include "velmora/core/sources/fault_source.hpp"
#include "velmora/core/sources/point_source.hpp"
#include "velmora/core/sources/source_records.hpp"
#include "velmora/core/timestamp.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using test::cause_of;
using test::expect_error;
using test::message_of;
using test::throws_validation_error;

// The same ID stands in ONE_POINT_SOURCE_FILE, which is compared byte for byte with a project
// built from this constant. Change both together.
constexpr const char* PROJECT_ID = "0f8fad5b-d9cb-469f-a165-70867728950e";

// A point source of magnitudes 5 to 6.5 at 41.2 N, 29.1 E, 10 km deep, adjusted by `adjust`.
ModeledSourcePtr point_source(const std::string& source_id,
                              const std::function<void(PointSource::Fields&)>& adjust = nullptr) {
  // Bin width, rake and distributions are left to the defaults, and the expected file text spells
  // those defaults out.
  PointSource::Fields fields{
      .common = {.name = "Point " + source_id,
                 .source_id = source_id,
                 .mfd = TruncatedGutenbergRichter(
                     {.a_value = 3.0, .b_value = 1.0, .min_magnitude = 5.0, .max_magnitude = 6.5})},
      .location = GeoPoint(41.2, 29.1, 10.0)};
  // The adjustment has to come before construction, because the constructor checks the fields and
  // the result is shared as const. The test for null matters: calling an empty std::function
  // throws std::bad_function_call.
  if (adjust) adjust(fields);
  return std::make_shared<const PointSource>(std::move(fields));
}

// A three-vertex fault north of the site, adjusted by `adjust`.
ModeledSourcePtr fault_source(const std::string& source_id,
                              const std::function<void(FaultSource::Fields&)>& adjust = nullptr) {
  // Depths, dip, rake and integration spacing keep their defaults, so a record made from this
  // source still shows every key.
  FaultSource::Fields fields{
      .common = {.name = "Fault " + source_id,
                 .source_id = source_id,
                 .mfd = TruncatedGutenbergRichter(
                     {.a_value = 3.5, .b_value = 0.9, .min_magnitude = 5.5, .max_magnitude = 7.0, .bin_width = 0.5})},
      .trace = {GeoPoint(41.3, 28.9), GeoPoint(41.35, 29.1), GeoPoint(41.3, 29.3)}};
  if (adjust) adjust(fields);
  return std::make_shared<const FaultSource>(std::move(fields));
}

// A quadrilateral around the site, adjusted by `adjust`.
ModeledSourcePtr area_source(const std::string& source_id,
                             const std::function<void(AreaSource::Fields&)>& adjust = nullptr) {
  // The ring is open: the first vertex is not repeated at the end. The test of the closing vertex
  // relies on this and on the count of four.
  AreaSource::Fields fields{
      .common = {.name = "Area " + source_id,
                 .source_id = source_id,
                 .mfd = TruncatedGutenbergRichter(
                     {.a_value = 3.0, .b_value = 1.0, .min_magnitude = 5.0, .max_magnitude = 6.0, .bin_width = 0.5})},
      .polygon = {GeoPoint(40.9, 28.9), GeoPoint(40.9, 29.2), GeoPoint(41.1, 29.1), GeoPoint(41.1, 28.9)}};
  if (adjust) adjust(fields);
  return std::make_shared<const AreaSource>(std::move(fields));
}

// Country and software version are left out so that the defaults reach the written file. The ID
// and the time are fixed, because a new project would otherwise get different ones on each run.
Project::Fields project_fields(std::vector<ModeledSourcePtr> sources = {}) {
  return {.name = "Bridge",
          .site = Site("Pier 1", 41.0, 29.0, 760.0),
          .project_id = PROJECT_ID,
          .created_utc = "2024-05-01T12:00:00+00:00",
          .sources = std::move(sources)};
}

// Keeps the order of the project's list, which the tests of adding and removing depend on.
std::vector<std::string> source_ids(const Project& project) {
  std::vector<std::string> ids;
  for (const ModeledSourcePtr& source : project.sources()) ids.push_back(source->source_id());
  return ids;
}

// The file of a project with one point source built without distributions.
const char* const ONE_POINT_SOURCE_FILE = R"({
  "schema_version": "0.3",
  "name": "Bridge",
  "site": {
    "name": "Pier 1",
    "latitude": 41.0,
    "longitude": 29.0,
    "vs30": 760.0
  },
  "country": "Türkiye",
  "software_version": "0.28.0",
  "project_id": "0f8fad5b-d9cb-469f-a165-70867728950e",
  "created_utc": "2024-05-01T12:00:00+00:00",
  "sources": [
    {
      "type": "point",
      "name": "Point P1",
      "source_id": "P1",
      "tectonic_region": "Active Shallow Crust",
      "mfd": {
        "a_value": 3.0,
        "b_value": 1.0,
        "min_magnitude": 5.0,
        "max_magnitude": 6.5,
        "bin_width": 0.1
      },
      "location": {
        "latitude": 41.2,
        "longitude": 29.1,
        "depth_km": 10.0
      },
      "rake_degrees": null,
      "hypocentral_depth_distribution": [
        {
          "depth_km": 10.0,
          "weight": 1.0
        }
      ],
      "nodal_plane_distribution": [
        {
          "strike_degrees": 0.0,
          "dip_degrees": 90.0,
          "rake_degrees": 0.0,
          "weight": 1.0
        }
      ]
    }
  ]
})";

// A change to ONE_POINT_SOURCE_FILE and the whole message of the error it must raise.
struct ProjectFieldCase {
  const char* what;
  // Edits a freshly parsed document in place, so a case may replace or erase records without
  // affecting the next one.
  std::function<void(Json&)> change;
  const char* message;
};

// Each changed file is refused with exactly its message, on one line: without a cause.
void expect_project_refusals(const std::vector<ProjectFieldCase>& cases) {
  for (const ProjectFieldCase& c : cases) {
    SCOPED_TRACE(c.what);
    Json data = Json::parse(ONE_POINT_SOURCE_FILE);
    c.change(data);
    // expect_error hands back the caught exception so that its cause can be examined as well. A
    // null cause means that the reader raised one plain error with the path in its text, instead
    // of wrapping the error of an inner record.
    const std::exception_ptr error = expect_error<ValidationError>([&] { Project::from_dict(data); }, c.message);
    EXPECT_EQ(cause_of(error), nullptr);
  }
}

// The reference points into the array of sources, so it must not be used after an element has been
// added to that array.
Json& first_source_record(Json& data) { return data["sources"][0]; }
// The first source replaced by a fault or area record.
Json& first_source_as_fault(Json& data) { return data["sources"][0] = fault_source("F1")->to_dict(); }
// Each call replaces the record again and so discards earlier edits. A case should call this once
// and work on the returned reference, which the assignment yields.
Json& first_source_as_area(Json& data) { return data["sources"][0] = area_source("A1")->to_dict(); }

class ProjectFile : public test::TempFolderTest {
 protected:
  // Binary mode keeps the bytes as given. The temporary stream is closed at the end of the
  // statement, so the file is complete before anyone reads it.
  static void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
};

// ---------------------------------------------------------------------------------------------
// The model

TEST(Project, RefusesWithTheFirstBrokenRule) {
  struct Case {
    const char* what;
    std::function<void(Project::Fields&)> change;
    const char* message;
  };
  // Pairs of bad values fix the order: name, country, project ID, creation time. The ID in the
  // fourth row is one digit short, with 11 instead of 12 in its last group, and is reported
  // although the time is empty too.
  for (const Case& c : std::vector<Case>{
           {"blank name before blank country",
            [](auto& f) {
              f.name = " \xC2\xA0";
              f.country = "";
            },
            "Project name must not be empty."},
           {"blank country before a bad ID",
            [](auto& f) {
              f.country = "\t";
              f.project_id = "x";
            },
            "Country must not be empty."},
           {"Turkey before a bad ID",
            [](auto& f) {
              f.country = "Turkey";
              f.project_id = "x";
            },
            "Use the official name \"Türkiye\", not \"Turkey\"."},
           {"bad ID before a bad time",
            [](auto& f) {
              f.project_id = "0f8fad5b-d9cb-469f-a165-70867728950";
              f.created_utc = "";
            },
            "Project ID must be a valid UUID."},
           {"time that is no ISO 8601", [](auto& f) { f.created_utc = "01/05/2024 12:00"; },
            "Creation time must be a valid ISO 8601 timestamp."},
           {"time without offset", [](auto& f) { f.created_utc = "2024-05-01T12:00:00"; },
            "Creation time must include a UTC offset."},
           {"date alone", [](auto& f) { f.created_utc = "2024-05-01"; }, "Creation time must include a UTC offset."},
           {"repeated source ID",
            [](auto& f) {
              f.sources = {point_source("A"), point_source("B"), point_source("A")};
            },
            "Each seismic source must have a unique source ID: \"A\" is repeated."},
       }) {
    SCOPED_TRACE(c.what);
    Project::Fields fields = project_fields();
    // Kept outside the assertion, so an exception thrown while building the sources of a case
    // cannot pass for the expected refusal.
    c.change(fields);
    EXPECT_THAT([&] { Project{fields}; }, throws_validation_error(c.message));
  }
  // Only the exact text is refused; the name is kept as given.
  for (const char* country : {"turkey", "TURKEY", "Turkey ", "Türkiye"}) {
    Project::Fields fields = project_fields();
    fields.country = country;
    fields.name = "  Bridge ";
    const Project project(fields);
    EXPECT_EQ(project.country(), country);
    EXPECT_EQ(project.name(), "  Bridge ");
  }
}

TEST(Project, NewProjectsGetARandomIdTheCurrentTimeAndTheDefaults) {
  // Only the name and the site are given; everything else must come from the defaults.
  const Project first({.name = "A", .site = Site("S", 0.0, 0.0, 400.0)});
  const Project second({.name = "B", .site = Site("S", 0.0, 0.0, 400.0)});
  EXPECT_EQ(first.country(), "Türkiye");
  // The version is a literal here, in the expected file and in the test of defaults, so a new
  // default version means changing all of them.
  EXPECT_EQ(first.software_version(), "0.28.0");
  EXPECT_TRUE(first.sources().empty());
  // The third group must start with 4, the version for random UUIDs, and the fourth with 8, 9, a
  // or b, the variant bits. Upper-case digits do not match.
  const std::regex uuid_v4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  EXPECT_TRUE(std::regex_match(first.project_id(), uuid_v4)) << first.project_id();
  EXPECT_NE(first.project_id(), second.project_id());
  // The fraction may be absent, but has six digits when it is there. UTC must be written as
  // +00:00, not as Z.
  EXPECT_TRUE(std::regex_match(first.created_utc(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{6})?\+00:00)")))
      << first.created_utc();
}

TEST(Project, AddsAndRemovesSourcesLeavingTheListUnchangedOnFailure) {
  Project project(project_fields({point_source("A")}));
  project.add_source(point_source("B"));
  // The ID is checked before the list changes: after the refusal the list is still A, B, with no
  // second A at the end.
  EXPECT_THAT([&] { project.add_source(point_source("A")); }, throws_validation_error("Duplicate source ID: \"A\"."));
  EXPECT_THAT(source_ids(project), ::testing::ElementsAre("A", "B"));

  project.remove_source("A");
  EXPECT_THAT([&] { project.remove_source("A"); }, throws_validation_error("Source ID not found: \"A\"."));
  // IDs are compared with case, so "b" does not find the source "B".
  EXPECT_THAT([&] { project.remove_source("b"); }, throws_validation_error("Source ID not found: \"b\"."));
  EXPECT_THAT(source_ids(project), ::testing::ElementsAre("B"));
  project.add_source(point_source("A"));  // the ID is free again
  // A removed source that is added again goes to the end and does not return to its old place.
  EXPECT_THAT(source_ids(project), ::testing::ElementsAre("B", "A"));
}

// ---------------------------------------------------------------------------------------------
// Reading data

TEST(ProjectData, ReportsEnvelopeProblemsWithTheirOwnMessages) {
  // Valid JSON of another kind is refused before any key is looked up.
  for (const char* text : {"[]", "null", "\"project\"", "3"}) {
    EXPECT_THAT([&] { Project::from_dict(Json::parse(text)); },
                throws_validation_error("Project data must be a JSON object."));
  }
  const Json valid = Json::parse(ONE_POINT_SOURCE_FILE);
  struct Version {
    Json value;
    const char* quoted;
  };
  // The version is compared as text, without trimming: " 0.3" and "0.30" are both refused. An
  // empty text is reported as missing, like an absent key, and a value that is not text is quoted
  // in its JSON form, such as null or [0.3].
  for (const Version& v : std::vector<Version>{{"", "missing"},
                                               {"0.2", "0.2"},
                                               {" 0.3", " 0.3"},
                                               {"0.30", "0.30"},
                                               {0.2, "0.2"},
                                               {3, "3"},
                                               {nullptr, "null"},
                                               {true, "true"},
                                               {Json::array({0.3}), "[0.3]"}}) {
    Json data = valid;
    data["schema_version"] = v.value;
    EXPECT_THAT([&] { Project::from_dict(data); },
                throws_validation_error(std::string("Unsupported project schema version: \"") + v.quoted +
                                        "\". Expected \"0.3\"."));
  }
  Json unversioned = valid;
  unversioned.erase("schema_version");
  unversioned.erase("name");  // the version is checked first
  EXPECT_THAT([&] { Project::from_dict(unversioned); },
              throws_validation_error("Unsupported project schema version: \"missing\". Expected \"0.3\"."));

  Json numbered = valid;
  numbered["schema_version"] = 0.3;  // a JSON number reads as the text 0.3
  // The number is accepted but written back as the text "0.3", so the result equals the original
  // document rather than the edited one.
  EXPECT_EQ(Project::from_dict(numbered).to_dict(), valid);

  // All absent fields are listed in one message, in a fixed order, so a user can add them in one
  // go. Country and software version are not in the list because they have defaults.
  Json bare = Json::object({{"schema_version", "0.3"}, {"sources", Json::array()}});
  EXPECT_THAT(
      [&] { Project::from_dict(bare); },
      throws_validation_error("Project data is missing required field(s): name, site, project_id, created_utc."));
  bare["name"] = nullptr;  // present, though null: it fails later, with the field values
  bare["project_id"] = PROJECT_ID;
  EXPECT_THAT([&] { Project::from_dict(bare); },
              throws_validation_error("Project data is missing required field(s): site, created_utc."));
}

// Every failure inside the records is one line naming the value it is about, without a cause.
TEST(ProjectData, ReportsEveryFieldFailureOnOneLineAtItsPath) {
  // The lambdas below capture these names by reference. That works because expect_project_refusals
  // runs them before this function returns.
  const auto source = first_source_record;
  const auto fault = first_source_as_fault;
  const auto area = first_source_as_area;
  // Paths use dots for keys and [i] for items, counted from 0. A value of the wrong kind is
  // reported at its own path, and a rule of a record at the path of the record. For example, a
  // vs30 of "-1" is readable as a number and then fails the site's rule at "site", while a
  // latitude of false fails at "site.latitude". In the annulus rows 1.99 becomes 1 and then breaks
  // the source's minimum of 2, so that error stands at the source.
  expect_project_refusals({
      // The project's own rules name their field.
      {"Turkey", [](Json& d) { d["country"] = "Turkey"; }, "Use the official name \"Türkiye\", not \"Turkey\"."},
      {"UUID", [](Json& d) { d["project_id"] = "{0f8fad5b-d9cb-469f-a165-70867728950e"; },
       "Project ID must be a valid UUID."},
      {"date alone", [](Json& d) { d["created_utc"] = "2024-05-01"; }, "Creation time must include a UTC offset."},
      {"repeated source ID",
       [&](Json& d) {
         // Copied first, because source(d) refers to an element of the very array that push_back
         // may reallocate.
         Json copy = source(d);
         d["sources"].push_back(std::move(copy));
       },
       "Each seismic source must have a unique source ID: \"P1\" is repeated."},
      // Values of the wrong kind, missing keys and the rules of a record.
      {"null name", [](Json& d) { d["name"] = nullptr; }, "name: is required."},
      {"null country", [](Json& d) { d["country"] = nullptr; }, "country: must be text."},
      {"site rule", [](Json& d) { d["site"]["vs30"] = "-1"; }, "site: Vs30 must be finite and greater than zero."},
      {"site Vs30 range", [](Json& d) { d["site"]["vs30"] = 0.76; },
       "site: Vs30 must be between 100 and 3000 m/s (got 0.76)."},
      {"site key", [](Json& d) { d["site"].erase("vs30"); }, "site.vs30: is required."},
      {"boolean number", [](Json& d) { d["site"]["latitude"] = false; }, "site.latitude: must be a number."},
      {"sources not a list", [](Json& d) { d["sources"] = nullptr; }, "sources: must be an array."},
      {"source not an object", [](Json& d) { d["sources"][0] = "P1"; }, "sources[0]: must be an object."},
      {"unknown type, no full stop", [&](Json& d) { source(d)["type"] = "Point"; },
       "sources[0].type: Unsupported seismic source type: Point"},
      {"null type", [&](Json& d) { source(d)["type"] = nullptr; }, "sources[0].type: is required."},
      {"fault rake null", [&](Json& d) { fault(d)["rake_degrees"] = nullptr; },
       "sources[0].rake_degrees: must be a number."},
      {"fault without trace", [&](Json& d) { fault(d).erase("trace"); }, "sources[0].trace: is required."},
      {"trace not a list", [&](Json& d) { fault(d)["trace"] = Json::object(); }, "sources[0].trace: must be an array."},
      {"trace vertex", [&](Json& d) { fault(d)["trace"][1] = 41.0; }, "sources[0].trace[1]: must be an object."},
      {"trace vertex rule", [&](Json& d) { fault(d)["trace"][2]["latitude"] = 91; },
       "sources[0].trace[2]: Latitude must be between -90 and 90 degrees."},
      {"fault rule", [&](Json& d) { fault(d)["lower_depth_km"] = "0"; },
       "sources[0]: Lower depth must be greater than upper depth."},
      {"area without polygon", [&](Json& d) { area(d).erase("polygon"); }, "sources[0].polygon: is required."},
      {"polygon rule",
       [&](Json& d) {
         // The reference is taken once and used throughout, since a second area(d) would restore
         // the full polygon. Two of the four vertices remain, one fewer than a polygon needs.
         Json& polygon = area(d)["polygon"];
         polygon = Json::array({polygon[0], polygon[1]});
       },
       "sources[0]: An area source polygon requires at least three distinct vertices."},
      {"occurrence model compared exactly", [&](Json& d) { area(d)["occurrence_model"] = "Gaussian"; },
       "sources[0]: Area-source occurrence model must be 'uniform' or 'gaussian'."},
      {"occurrence model null", [&](Json& d) { area(d)["occurrence_model"] = nullptr; },
       "sources[0].occurrence_model: must be text."},
      {"area rake text", [&](Json& d) { area(d)["rake_degrees"] = "x"; }, "sources[0].rake_degrees: must be a number."},
      // The ring count: a fraction is dropped before the source's rule; what no 64-bit integer
      // holds is refused while reading.
      {"annulus count truncated below 2", [&](Json& d) { area(d)["gaussian_annulus_count"] = 1.99; },
       "sources[0]: Gaussian area-source annulus count must be an integer greater than or equal to 2."},
      {"annulus count NaN text", [&](Json& d) { area(d)["gaussian_annulus_count"] = "nan"; },
       "sources[0].gaussian_annulus_count: Gaussian area-source annulus count must be an integer greater than or "
       "equal to 2."},
      {"annulus count below the 64-bit range", [&](Json& d) { area(d)["gaussian_annulus_count"] = -1e300; },
       "sources[0].gaussian_annulus_count: Gaussian area-source annulus count must be an integer greater than or "
       "equal to 2."},
      {"annulus count above the 64-bit range", [&](Json& d) { area(d)["gaussian_annulus_count"] = 1e300; },
       "sources[0].gaussian_annulus_count: Gaussian area-source annulus count must not exceed "
       "9223372036854775807."},
      {"annulus count infinite text", [&](Json& d) { area(d)["gaussian_annulus_count"] = "inf"; },
       "sources[0].gaussian_annulus_count: Gaussian area-source annulus count must not exceed "
       "9223372036854775807."},
      {"annulus count 2^63", [&](Json& d) { area(d)["gaussian_annulus_count"] = 9223372036854775808ULL; },
       "sources[0].gaussian_annulus_count: Gaussian area-source annulus count must not exceed "
       "9223372036854775807."},
      {"annulus count boolean", [&](Json& d) { area(d)["gaussian_annulus_count"] = true; },
       "sources[0].gaussian_annulus_count: must be a number."},
      // name, source_id, tectonic_region and mfd are read before the type
      {"mfd before type",
       [&](Json& d) {
         source(d).erase("type");
         source(d).erase("mfd");
       },
       "sources[0].mfd: is required."},
      {"region before mfd",
       [&](Json& d) {
         // Both the region and the model are bad here, and the region is reported, so the common
         // fields are also read in a fixed order among themselves.
         source(d)["tectonic_region"] = Json::array();
         source(d).erase("mfd");
       },
       "sources[0].tectonic_region: must be text."},
      {"MFD rule", [&](Json& d) { source(d)["mfd"]["b_value"] = 0; },
       "sources[0].mfd: b-value must be greater than zero."},
      {"MFD not an object", [&](Json& d) { source(d)["mfd"] = 1; }, "sources[0].mfd: must be an object."},
      {"MFD bin count", [&](Json& d) { source(d)["mfd"]["bin_width"] = 1e-9; },
       "sources[0].mfd: Magnitude range and bin width give more than 100000 magnitude bins."},
      {"source rule", [&](Json& d) { source(d)["source_id"] = " "; }, "sources[0]: Source ID must not be empty."},
      {"location", [&](Json& d) { source(d)["location"].erase("latitude"); },
       "sources[0].location.latitude: is required."},
      {"rake text", [&](Json& d) { source(d)["rake_degrees"] = "steep"; },
       "sources[0].rake_degrees: must be a number."},
      {"distribution not a list", [&](Json& d) { source(d)["nodal_plane_distribution"] = Json::object(); },
       "sources[0].nodal_plane_distribution: must be an array."},
      {"item not an object", [&](Json& d) { source(d)["hypocentral_depth_distribution"][0] = 10.0; },
       "sources[0].hypocentral_depth_distribution[0]: must be an object."},
      {"item key", [&](Json& d) { source(d)["nodal_plane_distribution"][0].erase("weight"); },
       "sources[0].nodal_plane_distribution[0].weight: is required."},
      {"distribution rule", [&](Json& d) { source(d)["nodal_plane_distribution"][0]["weight"] = 0.5; },
       "sources[0]: Nodal-plane distribution weights must sum to 1.0."},
  });
}

// A key the record does not have is refused with its path, before anything else in the record, so
// a misspelt required key is reported as the misspelling. A known key is suggested when it is the
// only one within two edits.
TEST(ProjectData, RefusesEveryUnknownKeyNamingItsPath) {
  // Renames `key` of `record` in place, keeping the record's key order.
  const auto rename = [](Json& record, const std::string& key, const std::string& renamed) {
    // A key of an object cannot be renamed, so the members are copied into a new one under their
    // old or new names. If the key is absent the record stays as it was, and the case then fails
    // because nothing is refused.
    Json copy = Json::object();
    for (const auto& [name, value] : record.items()) copy[name == key ? renamed : name] = value;
    // Assigned only after the loop, which is still walking over the old record until then.
    record = std::move(copy);
  };
  const auto source = first_source_record;
  const auto fault = first_source_as_fault;
  const auto area = first_source_as_area;
  // Suggestions come from the keys of the record at hand: dip_degrees is known to faults, yet gets
  // no hint in a point record. "sourcse" is two letters off and still gets one. "c_value" is one
  // letter from both a_value and b_value, so no guess is made, and "lat" is five letters short of
  // latitude. A key with a line break is quoted and escaped in brackets, which keeps the message
  // on one line.
  expect_project_refusals({
      {"fault dip", [&](Json& d) { rename(fault(d), "dip_degrees", "dip_degree"); },
       "sources[0].dip_degree: unknown key (did you mean \"dip_degrees\"?)."},
      {"envelope key without a near one", [](Json& d) { d["comment"] = "draft"; }, "comment: unknown key."},
      {"misspelt required envelope key", [&](Json& d) { rename(d, "site", "sites"); },
       "sites: unknown key (did you mean \"site\"?)."},
      {"transposed letters", [&](Json& d) { rename(d, "sources", "sourcse"); },
       "sourcse: unknown key (did you mean \"sources\"?)."},
      {"site", [&](Json& d) { rename(d["site"], "vs30", "vs_30"); },
       "site.vs_30: unknown key (did you mean \"vs30\"?)."},
      {"a fault key in a point record", [&](Json& d) { source(d)["dip_degrees"] = 45.0; },
       "sources[0].dip_degrees: unknown key."},
      {"misspelt required source key", [&](Json& d) { rename(fault(d), "trace", "traces"); },
       "sources[0].traces: unknown key (did you mean \"trace\"?)."},
      {"point distribution",
       [&](Json& d) { rename(source(d), "nodal_plane_distribution", "nodal_plane_distributions"); },
       "sources[0].nodal_plane_distributions: unknown key (did you mean \"nodal_plane_distribution\"?)."},
      {"area depth distribution",
       [&](Json& d) { rename(area(d), "hypocentral_depth_distribution", "hypocentral_depth_distrbution"); },
       "sources[0].hypocentral_depth_distrbution: unknown key (did you mean \"hypocentral_depth_distribution\"?)."},
      {"area annulus width", [&](Json& d) { rename(area(d), "annulus_width_km", "annulus_width_kms"); },
       "sources[0].annulus_width_kms: unknown key (did you mean \"annulus_width_km\"?)."},
      {"two known keys as near", [&](Json& d) { source(d)["mfd"]["c_value"] = 1.0; },
       "sources[0].mfd.c_value: unknown key."},
      {"location", [&](Json& d) { source(d)["location"]["lat"] = 41.2; }, "sources[0].location.lat: unknown key."},
      {"trace vertex", [&](Json& d) { fault(d)["trace"][1]["depth"] = 5.0; },
       "sources[0].trace[1].depth: unknown key."},
      {"depth item", [&](Json& d) { rename(source(d)["hypocentral_depth_distribution"][0], "weight", "wieght"); },
       "sources[0].hypocentral_depth_distribution[0].wieght: unknown key (did you mean \"weight\"?)."},
      {"nodal-plane item", [&](Json& d) { source(d)["nodal_plane_distribution"][0]["rake"] = 0.0; },
       "sources[0].nodal_plane_distribution[0].rake: unknown key."},
      {"a key that is no name stays on one line", [](Json& d) { d["site"]["vs30\nm/s"] = 760.0; },
       "site[\"vs30\\nm/s\"]: unknown key."},
  });
}

TEST(ProjectData, AppliesDefaultsAndReadsNumbersFromTexts) {
  // Numbers stand where texts are expected and the other way round, as hand-written files may have
  // them. The first source leaves out its optional keys; the second gives them as null or empty
  // lists, which must mean the same.
  const Json data = Json::parse(R"({
    "schema_version": "0.3", "name": 7, "project_id": "urn:uuid:0F8FAD5BD9CB469FA16570867728950E",
    "created_utc": "2024-05-01 12:00Z",
    "site": {"name": "S", "latitude": "41.5", "longitude": " -29 ", "vs30": "7.6e2"},
    "sources": [
      {"type": "point", "name": "P", "source_id": 12, "location": {"latitude": 40, "longitude": 30},
       "mfd": {"a_value": "3", "b_value": 1, "min_magnitude": 5, "max_magnitude": 6}},
      {"type": "point", "name": "Q", "source_id": "Q", "location": {"latitude": 40, "longitude": 30, "depth_km": 5},
       "mfd": {"a_value": 3, "b_value": 1, "min_magnitude": 5, "max_magnitude": 6}, "rake_degrees": null,
       "hypocentral_depth_distribution": [], "nodal_plane_distribution": []}
    ]})");
  const Project project = Project::from_dict(data);
  // A JSON number given for a text field is taken as its text, here 7 and further down the source
  // ID 12.
  EXPECT_EQ(project.name(), "7");
  EXPECT_EQ(project.country(), "Türkiye");
  EXPECT_EQ(project.software_version(), "0.28.0");
  EXPECT_EQ(project.project_id(), "urn:uuid:0F8FAD5BD9CB469FA16570867728950E");  // kept as written
  EXPECT_EQ(project.site().latitude(), 41.5);
  // White space around a number in a text is ignored, unlike white space in the schema version.
  EXPECT_EQ(project.site().longitude(), -29.0);
  EXPECT_EQ(project.site().vs30(), 760.0);
  ASSERT_THAT(source_ids(project), ::testing::ElementsAre("12", "Q"));

  // A cast to a reference throws std::bad_cast if the reader made another kind of source, so the
  // test fails cleanly instead of using a null pointer.
  const auto& p = dynamic_cast<const PointSource&>(*project.sources()[0]);
  EXPECT_EQ(p.tectonic_region(), "Active Shallow Crust");
  EXPECT_EQ(p.mfd().bin_width(), 0.1);
  EXPECT_EQ(p.location(), GeoPoint(40.0, 30.0, 0.0));
  EXPECT_FALSE(p.rake_degrees().has_value());
  // The default depth is taken from the location. This source gives none, so it is 0; the second
  // has a location 5 km deep and gets one entry at 5 with weight 1.
  EXPECT_EQ(p.hypocentral_depth_distribution(), (std::vector<DepthWeight>{{0.0, 1.0}}));
  EXPECT_EQ(p.nodal_plane_distribution(), (std::vector<NodalPlane>{{0.0, 90.0, 0.0, 1.0}}));
  const auto& q = dynamic_cast<const PointSource&>(*project.sources()[1]);
  EXPECT_FALSE(q.rake_degrees().has_value());
  // An empty list is replaced by the default and is not kept as a distribution without entries.
  EXPECT_EQ(q.hypocentral_depth_distribution(), (std::vector<DepthWeight>{{5.0, 1.0}}));
}

TEST(ProjectData, FaultAndAreaRecordsApplyTheirDefaults) {
  const Json mfd = Json::parse(R"({"a_value": 3, "b_value": 1, "min_magnitude": 5, "max_magnitude": 6})");
  // The pointer cast gives null if the reader chose another class, and the check that follows
  // stops the test before the pointer is used.
  const auto fault = std::dynamic_pointer_cast<const FaultSource>(source_from_dict(
      Json{{"type", "fault"},
           {"name", "F"},
           {"source_id", "F1"},
           {"mfd", mfd},
           {"trace", Json::parse(R"([{"latitude": 40, "longitude": 30}, {"latitude": "40.1", "longitude": 30}])")}}));
  ASSERT_NE(fault, nullptr);
  EXPECT_TRUE(std::ranges::equal(fault->trace(), std::vector{GeoPoint(40.0, 30.0), GeoPoint(40.1, 30.0)}));
  // The defaults are written out as literals on purpose: a file that omits a key gets its meaning
  // from them, so changing one changes the results of existing files.
  EXPECT_EQ(fault->tectonic_region(), "Active Shallow Crust");
  EXPECT_EQ(fault->upper_depth_km(), 0.0);
  EXPECT_EQ(fault->lower_depth_km(), 15.0);
  EXPECT_EQ(fault->dip_degrees(), 90.0);
  EXPECT_EQ(fault->rake_degrees(), 0.0);
  EXPECT_EQ(fault->integration_spacing_km(), 10.0);

  const Json polygon = Json::parse(R"([{"latitude": 40, "longitude": 30}, {"latitude": 40, "longitude": 30.2},
                                       {"latitude": 40.2, "longitude": 30.1}])");
  const Json area_record = {{"type", "area"}, {"name", "A"}, {"source_id", "A1"}, {"mfd", mfd}, {"polygon", polygon}};
  const auto area = std::dynamic_pointer_cast<const AreaSource>(source_from_dict(area_record));
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->polygon().size(), 3u);
  EXPECT_EQ(area->hypocentral_depth_km(), 10.0);
  // The default distribution follows hypocentral_depth_km, which was itself left out and is 10, so
  // the two defaults have to agree.
  EXPECT_EQ(area->hypocentral_depth_distribution(), (std::vector<DepthWeight>{{10.0, 1.0}}));
  EXPECT_EQ(area->annulus_width_km(), 10.0);
  EXPECT_EQ(area->annulus_angular_step_degrees(), 1.0);
  EXPECT_EQ(area->boundary_expansion_ratio(), 0.25);
  EXPECT_EQ(area->occurrence_model(), "uniform");
  EXPECT_EQ(area->gaussian_annulus_count(), 5);
  EXPECT_FALSE(area->rake_degrees().has_value());
  EXPECT_EQ(area->nodal_plane_distribution(), (std::vector<NodalPlane>{{0.0, 90.0, 0.0, 1.0}}));

  // A null rake is no rake; a ring count with a fraction loses it, toward zero; whole numbers
  // keep every digit.
  struct Count {
    Json given;
    // A 64-bit integer, because several of the expected values cannot be held by a double.
    std::int64_t read;
  };
  // 9007199254740993 is 2^53 + 1; read through a double it would come back as ...992, so whole
  // numbers must take an integer path. 9.2233720368547748e18 is the largest double below 2^63,
  // exactly 9223372036854774784, and is therefore the last floating-point value that still fits.
  for (const Count& c : std::vector<Count>{{7.9, 7},
                                           {"7.9", 7},
                                           {"+3", 3},
                                           {9007199254740993LL, 9007199254740993LL},
                                           {9223372036854775807LL, 9223372036854775807LL},
                                           {9.2233720368547748e18, 9223372036854774784LL}}) {
    SCOPED_TRACE(c.given.dump());
    // Each count starts from the plain area record, which leaves out the rake and the ring count,
    // so no value carries over from the previous pass.
    Json record = area_record;
    record["rake_degrees"] = nullptr;
    record["gaussian_annulus_count"] = c.given;
    const auto read = std::dynamic_pointer_cast<const AreaSource>(source_from_dict(record));
    EXPECT_EQ(read->gaussian_annulus_count(), c.read);
    EXPECT_FALSE(read->rake_degrees().has_value());
  }
}

TEST(ProjectData, RecordReadersReportAtTheRecordsOwnPaths) {
  // Reading and writing a single model record needs no project around it. The written record gains
  // the default bin_width of 0.1 that the input leaves out.
  EXPECT_EQ(mfd_to_dict(mfd_from_dict(Json::parse(R"({"a_value": 2, "b_value": 0.9, "min_magnitude": 4.5,
                                                     "max_magnitude": 7})"))),
            Json::parse(R"({"a_value": 2.0, "b_value": 0.9, "min_magnitude": 4.5, "max_magnitude": 7.0,
                            "bin_width": 0.1})"));
  // Called on its own, the reader names the key alone. Inside a project the same failure would
  // carry the prefix "sources[0].mfd.".
  EXPECT_THAT([] { mfd_from_dict(Json::parse(R"({"a_value": 2, "b_value": 1, "max_magnitude": 7})")); },
              throws_validation_error("min_magnitude: is required."));
  Json record = Json::parse(ONE_POINT_SOURCE_FILE)["sources"][0];
  record["type"] = "line";
  // The same text appears for a project file with "sources[0]." in front, so the outer reader adds
  // only the prefix and leaves the rest of the message alone.
  EXPECT_THAT([&] { source_from_dict(record); },
              throws_validation_error("type: Unsupported seismic source type: line"));
}

// ---------------------------------------------------------------------------------------------
// The file

TEST_F(ProjectFile, WritesTheDocumentedLayout) {
  const fs::path path = folder_ / "one.json";
  // save_json returns the path it wrote to, which lets a caller chain it.
  EXPECT_EQ(Project(project_fields({point_source("P1")})).save_json(path), path);
  // A comparison of whole texts also fixes the order of the keys, the indent of two spaces, the
  // ".0" on whole numbers, the unescaped "ü" and the absence of a final line break.
  EXPECT_EQ(read(path), ONE_POINT_SOURCE_FILE);

  Project::Fields empty = project_fields();
  empty.country = "Deutschland";
  Project(empty).save_json(path);
  const std::string text = read(path);
  EXPECT_THAT(text, ::testing::HasSubstr("\n  \"country\": \"Deutschland\",\n"));
  // An empty list stays on one line as [] and is not spread over two.
  EXPECT_THAT(text, ::testing::EndsWith("\n  \"sources\": []\n}"));
}

TEST_F(ProjectFile, SaveLoadSaveGivesTheSameBytes) {
  Project::Fields fields = project_fields();
  // The quotation marks and the tab must be escaped in JSON, while the letters outside ASCII have
  // to survive as UTF-8.
  fields.name = "Köprü \"A\"\ttest";
  fields.site = Site("Ayak\u00a01", -0.1, 179.99999999999997, 1130.5);
  fields.country = "Κύπρος";
  fields.software_version = "1.0";
  fields.created_utc = "2024-05-01T12:00:00.5-03:30";
  fields.sources = {
      point_source("P1"),
      point_source("P2",
                   [](PointSource::Fields& f) {
                     f.location = GeoPoint(40.123456789012345, 29.000000000000004, 1e-05);
                     // Negative zero equals zero in a comparison, so its sign can be lost
                     // unnoticed; the check after loading looks at the sign bit.
                     f.rake_degrees = -0.0;
                     // The constructor normalises the weights, and it runs again on loading. Saved
                     // weights must come out of that second pass unchanged, or the two files would
                     // differ.
                     f.hypocentral_depth_distribution = {{1e-05, 0.2}, {5.0, 0.3}, {12.5, 0.5}};
                     f.nodal_plane_distribution = {{359.99999999999994, 1e-3, -180.0, 0.25}, {90.0, 45.0, 180.0, 0.75}};
                   }),
      fault_source("F1",
                   [](FaultSource::Fields& f) {
                     f.common.tectonic_region = "Stable Continental Region";
                     // Only the middle vertex has a depth, so the depth must be stored for each
                     // vertex and not once for the trace.
                     f.trace[1] = GeoPoint(41.35, 29.1, 2.5);
                     f.upper_depth_km = 0.5;
                     f.lower_depth_km = 12.25;
                     // This value needs all 17 significant digits; a writer that stops at 15 or 16
                     // would give back another double.
                     f.dip_degrees = 60.000000000000014;
                     f.rake_degrees = -0.0;
                     f.integration_spacing_km = 2.5e-3;
                   }),
      area_source("A1",
                  [](AreaSource::Fields& f) {
                    f.hypocentral_depth_km = 7.0;
                    f.hypocentral_depth_distribution = {{5.0, 0.3}, {12.0, 0.7}};
                    f.annulus_width_km = 2.5;
                    f.annulus_angular_step_degrees = 7.5;
                    f.boundary_expansion_ratio = 0.0;
                    f.occurrence_model = "gaussian";
                    f.gaussian_annulus_count = 9007199254740993;  // 2^53 + 1, not a double
                    f.rake_degrees = 90.0;
                    f.nodal_plane_distribution = {{10.0, 45.0, 90.0, 0.5}, {190.0, 45.0, 90.0, 0.5}};
                  }),
      area_source("A2"),
  };
  const Project original(fields);
  const fs::path first = folder_ / "first.json";
  const fs::path second = folder_ / "second.json";
  original.save_json(first);
  const Project loaded = Project::load_json(first);
  loaded.save_json(second);
  // Equal bytes cover the values, the key order and the number format at once. They cannot show a
  // value that is lost in the first save, since both files would then lack it, so the checks below
  // compare the loaded project with what was put in.
  EXPECT_EQ(read(first), read(second));

  EXPECT_EQ(loaded.name(), original.name());
  EXPECT_EQ(loaded.site().longitude(), 179.99999999999997);
  EXPECT_EQ(loaded.country(), original.country());
  EXPECT_EQ(loaded.created_utc(), original.created_utc());
  // Indexes follow the order of fields.sources: P1, P2, F1, A1, A2.
  const auto& p2 = dynamic_cast<const PointSource&>(*loaded.sources()[1]);
  ASSERT_TRUE(p2.rake_degrees().has_value());
  // GeoPoint and double comparisons would accept +0.0 here, so the sign is asked for directly.
  EXPECT_TRUE(std::signbit(*p2.rake_degrees()));
  EXPECT_EQ(p2.location(), GeoPoint(40.123456789012345, 29.000000000000004, 1e-05));
  EXPECT_THAT(read(first), ::testing::HasSubstr("\"depth_km\": 1e-05,"));

  const auto& f1 = dynamic_cast<const FaultSource&>(*loaded.sources()[2]);
  EXPECT_EQ(f1.dip_degrees(), 60.000000000000014);
  EXPECT_TRUE(std::signbit(f1.rake_degrees()));
  EXPECT_EQ(f1.trace()[1], GeoPoint(41.35, 29.1, 2.5));
  const auto& a1 = dynamic_cast<const AreaSource&>(*loaded.sources()[3]);
  // A count that passed through a double on its way would arrive as 9007199254740992.
  EXPECT_EQ(a1.gaussian_annulus_count(), 9007199254740993);
  EXPECT_EQ(a1.occurrence_model(), "gaussian");
  EXPECT_FALSE(dynamic_cast<const AreaSource&>(*loaded.sources()[4]).rake_degrees().has_value());

  // The records' own keys follow the common five in their fixed order.
  const auto keys = [](const Json& record) {
    // The names are collected in the order in which the parsed document keeps them, so the lists
    // below check the order as well as the set.
    std::vector<std::string> names;
    for (const auto& item : record.items()) names.push_back(item.key());
    return names;
  };
  const Json saved = Json::parse(read(first));
  EXPECT_THAT(keys(saved["sources"][2]),
              ::testing::ElementsAre("type", "name", "source_id", "tectonic_region", "mfd", "trace", "upper_depth_km",
                                     "lower_depth_km", "dip_degrees", "rake_degrees", "integration_spacing_km"));
  EXPECT_THAT(keys(saved["sources"][4]),
              ::testing::ElementsAre("type", "name", "source_id", "tectonic_region", "mfd", "polygon",
                                     "hypocentral_depth_km", "hypocentral_depth_distribution", "annulus_width_km",
                                     "annulus_angular_step_degrees", "boundary_expansion_ratio", "occurrence_model",
                                     "gaussian_annulus_count", "rake_degrees", "nodal_plane_distribution"));
  // The text must hold plain digits, without an exponent or ".0", or the exact integer would be
  // lost to a reader that takes it as a floating-point number.
  EXPECT_EQ(saved["sources"][3]["gaussian_annulus_count"].dump(), "9007199254740993");
  // A rake that is not set is written as null and is not left out, so a record shows all its keys.
  EXPECT_EQ(saved["sources"][4]["rake_degrees"], nullptr);
}

// What the writer writes the reader takes back, and nothing else: every object of a written project
// of each source kind, with every optional field set, refuses one more key at its own path.
TEST_F(ProjectFile, EveryObjectOfAWrittenProjectTakesNoOtherKey) {
  const Project project(
      project_fields({point_source("P1",
                                   [](PointSource::Fields& f) {
                                     f.rake_degrees = 90.0;
                                     f.hypocentral_depth_distribution = {{5.0, 0.5}, {10.0, 0.5}};
                                     f.nodal_plane_distribution = {{30.0, 60.0, 90.0, 1.0}};
                                   }),
                      fault_source("F1"), area_source("A1", [](AreaSource::Fields& f) {
                        f.occurrence_model = "gaussian";
                        f.rake_degrees = -90.0;
                        f.hypocentral_depth_distribution = {{8.0, 1.0}};
                        f.nodal_plane_distribution = {{0.0, 50.0, -90.0, 0.5}, {180.0, 50.0, -90.0, 0.5}};
                      })}));
  const fs::path path = folder_ / "written.json";
  project.save_json(path);
  const Json written = Json::parse(read(path));
  // This round trip must succeed first. It shows that the document is accepted as it stands, so
  // each refusal below is caused by the added key alone.
  EXPECT_EQ(Project::from_dict(written).to_dict(), written);

  // Each object's JSON pointer and the path a message names it by.
  std::vector<std::pair<std::string, std::string>> objects;
  // A std::function is needed because the lambda calls itself by name. It records an object before
  // its members and builds two paths side by side, for example "/sources/0/mfd" to find the object
  // and "sources[0].mfd" to name it in messages.
  const std::function<void(const Json&, const std::string&, const std::string&)> collect =
      [&](const Json& value, const std::string& pointer, const std::string& named) {
        if (value.is_object()) {
          objects.emplace_back(pointer, named);
          for (const auto& [key, member] : value.items()) {
            // A key at the top level gets no leading dot, so the site is "site" and its members
            // "site.name" and so on. The pointer is joined without escaping, which holds as long
            // as no key contains "/" or "~".
            collect(member, pointer + "/" + key, named.empty() ? key : named + "." + key);
          }
        } else if (value.is_array()) {
          for (std::size_t i = 0; i < value.size(); ++i) {
            collect(value[i], pointer + "/" + std::to_string(i), named + "[" + std::to_string(i) + "]");
          }
        }
      };
  collect(written, "", "");
  std::vector<std::string> named;
  for (const auto& [pointer, name] : objects) {
    SCOPED_TRACE(name);
    named.push_back(name);
    Json data = written;
    // The empty pointer addresses the whole document, so the outermost object is covered too. The
    // key is added to a fresh copy, which leaves exactly one unknown key per attempt.
    data[Json::json_pointer(pointer)]["zz"] = 1;
    // No suggestion is expected, because even the shortest known key, mfd, is three edits from zz
    // and the limit is two.
    expect_error<ValidationError>([&] { Project::from_dict(data); },
                                  (name.empty() ? "" : name + ".") + "zz: unknown key.");
  }
  // Guards the walk itself: if it stopped early, the loop above would pass with few objects or
  // none. The listed paths reach into nested lists of all three kinds of source.
  EXPECT_THAT(
      named, ::testing::IsSupersetOf({"", "site", "sources[0].location", "sources[0].hypocentral_depth_distribution[1]",
                                      "sources[0].nodal_plane_distribution[0]", "sources[1].mfd", "sources[1].trace[2]",
                                      "sources[2].polygon[3]"}));
}

// Some tools repeat the first vertex to close a ring. The reader accepts that form but stores the
// open one, so both spellings give the same file.
TEST_F(ProjectFile, AreaPolygonIsWrittenBackWithoutItsClosingVertex) {
  const Project project(project_fields({area_source("A1")}));
  const fs::path saved = folder_ / "saved.json";
  project.save_json(saved);

  Json data = project.to_dict();
  Json& polygon = data["sources"][0]["polygon"];
  // Adds a fifth vertex equal to the first, which makes the ring closed.
  polygon.push_back(polygon[0]);
  const fs::path closed = folder_ / "closed.json";
  write(closed, write_json(data));
  const Project loaded = Project::load_json(closed);
  // Five vertices were read and four are kept, as in the original source.
  EXPECT_EQ(dynamic_cast<const AreaSource&>(*loaded.sources()[0]).polygon().size(), 4u);
  const fs::path resaved = folder_ / "resaved.json";
  loaded.save_json(resaved);
  EXPECT_EQ(read(resaved), read(saved));
}

TEST_F(ProjectFile, ReloadedSourcesYieldTheSameEvents) {
  const GeoPoint site(41.0, 29.0);
  // Copies what is compared out of each event, including the text of the ID, so the rows do not
  // depend on the event after the callback ends. Of the rupture surface only its presence is
  // noted; its top depth and width are compared as numbers.
  const auto events = [&](const ModeledSource& source) {
    std::vector<std::tuple<std::string, double, double, GeoPoint, std::optional<double>, std::optional<double>,
                           std::optional<double>, std::optional<double>, std::optional<double>, bool>>
        rows;
    source.for_each_event_for_site(site, [&](const EarthquakeEvent& e) {
      rows.emplace_back(std::string(e.source_id().view()), e.magnitude(), e.annual_rate(), e.hypocenter(),
                        e.rake_degrees(), e.dip_degrees(), e.strike_degrees(), e.ztor_km(), e.width_km(),
                        e.rupture_surface() != nullptr);
    });
    return rows;
  };
  // The sources cover different ways of making events: a bare point, a point with two planes, a
  // fault, a Gaussian area, and an area with its own plane and angular step. Settings differ from
  // the defaults, so a reader that dropped a key and fell back to the default would be noticed.
  const Project original(project_fields(
      {point_source("simple", [](PointSource::Fields& f) { f.rake_degrees = 90.0; }),
       point_source("planes",
                    [](PointSource::Fields& f) {
                      f.nodal_plane_distribution = {{30.0, 60.0, -90.0, 0.6}, {210.0, 30.0, -90.0, 0.4}};
                    }),
       fault_source("fault"), area_source("gaussian", [](AreaSource::Fields& f) { f.occurrence_model = "gaussian"; }),
       area_source("sectors", [](AreaSource::Fields& f) {
         f.annulus_angular_step_degrees = 10.0;
         f.nodal_plane_distribution = {{45.0, 80.0, 0.0, 1.0}};
       })}));
  const fs::path path = folder_ / "events.json";
  original.save_json(path);
  const Project loaded = Project::load_json(path);
  for (std::size_t i = 0; i < original.sources().size(); ++i) {
    const auto expected = events(*original.sources()[i]);
    // Two empty lists would compare equal, so each source must yield at least one event for the
    // next line to mean anything.
    EXPECT_FALSE(expected.empty());
    // The doubles are compared exactly, so one last digit lost in the file would be enough to fail
    // here.
    EXPECT_EQ(events(*loaded.sources()[i]), expected);
  }
}

TEST_F(ProjectFile, ReportsPathsThatCannotBeReadOrWritten) {
  const fs::path missing = folder_ / "missing.json";
  // The outer message names the file for the user, and the system's own error stays attached as
  // the cause.
  const std::exception_ptr unread = expect_error<ValidationError>(
      [&] { Project::load_json(missing); }, "Project file could not be read: \"" + missing.string() + "\".");
  EXPECT_TRUE(test::holds<fs::filesystem_error>(cause_of(unread)));
  // A folder gives the same message as a file that does not exist.
  expect_error<ValidationError>([&] { Project::load_json(folder_); },
                                "Project file could not be read: \"" + folder_.string() + "\".");
  // A device would be read until memory runs out; it is refused before any read.
  expect_error<ValidationError>([&] { Project::load_json("/dev/zero"); }, "\"/dev/zero\" is not a regular file.");

  // Missing parent folders are created.
  const fs::path nested = folder_ / "a" / "b" / "project.json";
  // Neither "a" nor "b" exists yet in the temporary folder.
  Project(project_fields()).save_json(nested);
  EXPECT_EQ(Project::load_json(nested).name(), "Bridge");

  // The parent of this path is the regular file just written, so the folder for the new file
  // cannot be created.
  const fs::path below_file = nested / "project.json";
  const std::exception_ptr unwritten =
      expect_error<ValidationError>([&] { Project(project_fields()).save_json(below_file); },
                                    "Project file could not be written: \"" + below_file.string() + "\".");
  EXPECT_TRUE(test::holds<fs::filesystem_error>(cause_of(unwritten)));

  // A text with no JSON form fails before the earlier file is touched.
  const std::string earlier = read(nested);
  Project::Fields latin1 = project_fields();
  // The bytes F6 and FC are "ö" and "ü" in Latin-1 and not valid UTF-8. The project accepts the
  // name, and only writing it as JSON fails.
  latin1.name = "K\xF6pr\xFC";
  const std::exception_ptr unencodable = expect_error<ValidationError>(
      [&] { Project(latin1).save_json(nested); }, "Project file could not be written: \"" + nested.string() + "\".");
  EXPECT_EQ(message_of(cause_of(unencodable)), "JSON text must be valid UTF-8.");
  // The whole text has to be produced before the file is opened for writing. Opening it first
  // would truncate the earlier project and leave the user with nothing when the encoding fails.
  EXPECT_EQ(read(nested), earlier);
}

// Hand-edited files that must fail with their documented message, whatever is wrong with them.
TEST_F(ProjectFile, RefusesEveryFileOfTheBrokenCorpus) {
  const char* const TOO_MANY_BINS = "Magnitude range and bin width give more than 100000 magnitude bins.";
  struct Case {
    const char* file;
    // Chooses which of two checks applies: a text that is refused as JSON, or JSON that is refused
    // as a project.
    bool invalid_json;
    std::string message;  // the whole message, or the cause of "contains invalid JSON" when it is ours
  };
  // The first group fails while the text is parsed, so its message names the file. The second
  // group parses and then fails in from_dict(), so its message names the path of the value. An
  // empty message leaves the wording of the parser library open, so only the outer error is
  // compared.
  for (const Case& c : std::vector<Case>{
           {"empty.json", true, ""},
           {"malformed.json", true, ""},
           {"truncated.json", true, ""},
           {"nan_literal.json", true, ""},
           {"infinity_literal.json", true, ""},
           {"huge_number.json", true, ""},
           {"latin1_bytes.json", true, ""},
           {"byte_order_mark.json", true, "JSON text must not start with a byte-order mark."},
           {"duplicate_key.json", true, "JSON object repeats the key \"name\"."},
           {"deeply_nested.json", true, "JSON containers must not be nested more than 256 levels deep."},
           {"top_level_array.json", false, "Project data must be a JSON object."},
           {"missing_schema_version.json", false, "Unsupported project schema version: \"missing\". Expected \"0.3\"."},
           {"old_schema_version.json", false, "Unsupported project schema version: \"0.2\". Expected \"0.3\"."},
           {"missing_site_and_time.json", false, "Project data is missing required field(s): site, created_utc."},
           {"misspelt_fault_dip.json", false, "sources[0].dip_degree: unknown key (did you mean \"dip_degrees\"?)."},
           {"nan_text.json", false, "site: Latitude must be finite and between -90 and 90 degrees."},
           {"infinity_text.json", false, "sources[0].mfd: MFD parameters must be finite."},
           {"boolean_number.json", false, "site.vs30: must be a number."},
           {"site_as_text.json", false, "site: must be an object."},
           {"sources_as_object.json", false, "sources: must be an array."},
           {"missing_location.json", false, "sources[0].location: is required."},
           {"unknown_source_type.json", false, "sources[0].type: Unsupported seismic source type: line"},
           {"fault_without_trace.json", false, "sources[0].trace: is required."},
           {"fault_rake_null.json", false, "sources[0].rake_degrees: must be a number."},
           {"area_without_polygon.json", false, "sources[0].polygon: is required."},
           {"area_capitalised_occurrence_model.json", false,
            "sources[0]: Area-source occurrence model must be 'uniform' or 'gaussian'."},
           {"area_huge_annulus_count.json", false,
            "sources[0].gaussian_annulus_count: Gaussian area-source annulus count must not exceed "
            "9223372036854775807."},
           {"duplicate_source_ids.json", false,
            "Each seismic source must have a unique source ID: \"P1\" is repeated."},
           {"tiny_bin_width.json", false, std::string("sources[0].mfd: ") + TOO_MANY_BINS},
           {"huge_magnitudes.json", false, std::string("sources[0].mfd: ") + TOO_MANY_BINS},
           // A 30-digit a_value: every rate is inf, and the bin rates inf - inf are NaN.
           {"overflowing_rates.json", false,
            "sources[0]: Source \"P1\" has an annual rate of nan in the magnitude bin at 4.05: a_value 1.23457e+29 "
            "and b_value 1 give rates beyond the range of numbers."},
           {"turkey.json", false, "Use the official name \"Türkiye\", not \"Turkey\"."},
           {"bad_project_id.json", false, "Project ID must be a valid UUID."},
           {"time_without_offset.json", false, "Creation time must include a UTC offset."},
           {"weights_not_summing_to_one.json", false,
            "sources[0]: Hypocentral-depth distribution weights must sum to 1.0."},
       }) {
    SCOPED_TRACE(c.file);
    const fs::path path = fs::path(VELMORA_PROJECT_CORPUS) / c.file;
    // Stops with a clear failure when a corpus file cannot be found, before the reader's own
    // message can confuse the matter.
    ASSERT_TRUE(fs::is_regular_file(path));
    if (c.invalid_json) {
      const std::exception_ptr error = expect_error<ValidationError>(
          [&] { Project::load_json(path); }, "Project file contains invalid JSON: \"" + path.string() + "\".");
      if (!c.message.empty()) {
        // The cause tells what is wrong with the text, while the outer message only tells which
        // file it is.
        EXPECT_EQ(message_of(cause_of(error)), c.message);
      }
    } else {
      // load_json passes the error of the reader on unchanged, without a cause and without adding
      // the file name.
      EXPECT_EQ(cause_of(expect_error<ValidationError>([&] { Project::load_json(path); }, c.message)), nullptr);
    }
  }
}

// The example projects load, list their sources, and are exactly what the writer produces.
TEST(ProjectExamples, LoadAndAreWrittenAsTheWriterWritesThem) {
  // Each entry is erased once its file has been seen, so what remains at the end was not found in
  // the folder.
  std::map<std::string, std::vector<std::string>> expected_ids{
      {"point_source_project.json", {"STEP1-POINT-001"}},
      {"area_source_project.json", {"EXAMPLE-S1", "EXAMPLE-S2", "EXAMPLE-S3"}},
      {"fault_source_project.json", {"FAULT-001"}},
  };
  // A directory is listed in no particular order, so files are looked up by name instead of being
  // matched with a sequence.
  for (const fs::directory_entry& entry : fs::directory_iterator(VELMORA_EXAMPLES)) {
    if (entry.path().extension() != ".json") continue;
    const std::string file = entry.path().filename().string();
    SCOPED_TRACE(file);
    const Project project = Project::load_json(entry.path());
    // Compares bytes, so an example edited by hand must keep the writer's layout, including the
    // spelling of numbers and the end of the file.
    EXPECT_EQ(write_json(project.to_dict()), read_file(entry.path()));
    const auto expected = expected_ids.find(file);
    // A new example without an entry in the map is still loaded and compared with the writer's
    // output; only the check of its source IDs is skipped.
    if (expected == expected_ids.end()) continue;
    EXPECT_EQ(source_ids(project), expected->second);
    // Erasing invalidates the iterator, so this comes after its last use.
    expected_ids.erase(expected);
  }
  // The text after << is evaluated only when the assertion fails. That matters because begin() of
  // an empty map must not be dereferenced.
  EXPECT_TRUE(expected_ids.empty()) << expected_ids.begin()->first << " is missing";
}

}  // namespace
}  // namespace velmora
