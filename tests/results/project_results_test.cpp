/*
 * Exercises how a ProjectResults is built and filled: the defaults for omitted fields, the order
 * in which bad fields are refused, and the slugs under which results are stored. Results go in
 * through the add_ methods, which return the slug, and come back through one container per kind,
 * such as hazard_curves(). Nothing is written to disk here; the tests look at the object's state
 * or at the exact error message.
 */
#include "velmora/results/project_results.hpp"

#include <gtest/gtest.h>

#include "support/expect_error.hpp"
#include "velmora/core/timestamp.hpp"
#include "velmora/core/uuid.hpp"

namespace velmora {
namespace {

const char* const ID = "123e4567-e89b-42d3-a456-426614174000";

HazardCurve curve() { return HazardCurve({0.1, 0.2}, {0.01, 0.001}); }

HazardMap map() { return HazardMap(0.002, "PGA", "g", std::nullopt, {HazardMapPoint("A", 41.0, 29.0, 760.0, 0.3)}); }

TEST(ProjectResults, DefaultsToANewIdTheCurrentUtcTimeAndTheProgramVersion) {
  const ProjectResults results({.project_name = "Bridge"});
  EXPECT_EQ(results.project_id().size(), 36u);
  EXPECT_TRUE(is_valid_uuid(results.project_id()));
  // The version digit opens the third group, at index 14: eight digits, a hyphen, four digits, a
  // hyphen.
  EXPECT_EQ(results.project_id()[14], '4');  // version 4
  const auto created = parse_iso8601(results.created_utc());
  ASSERT_TRUE(created.has_value());
  EXPECT_EQ(created->utc_offset_minutes, 0);
  EXPECT_TRUE(results.created_utc().ends_with("+00:00"));
  EXPECT_EQ(results.software_version(), "0.40.9.dev6");
  EXPECT_EQ(results.metadata(), Json::object());
  EXPECT_NE(ProjectResults({.project_name = "Bridge"}).project_id(), results.project_id());
}

TEST(ProjectResults, StoresTheIdAndTimeAsPassedIn) {
  // Braces without hyphens and the URN prefix are both accepted spellings of a UUID, and they are
  // kept verbatim rather than rewritten to the plain 36-character form. The time likewise keeps
  // its "Z".
  for (const std::string id : {"{123E4567E89B42D3A456426614174000}", "urn:uuid:123e4567-e89b-42d3-a456-426614174000"}) {
    const ProjectResults results({.project_name = "P", .project_id = id, .created_utc = "2024-05-01T12:00:00Z"});
    EXPECT_EQ(results.project_id(), id);
    EXPECT_EQ(results.created_utc(), "2024-05-01T12:00:00Z");
  }
}

TEST(ProjectResults, ChecksItsFieldsInOrder) {
  struct Case {
    ProjectResultsFields fields;
    const char* message;
  };
  const Metadata bad_metadata = {{"x", std::any('c')}};
  // Cases with several bad fields expect the message of the earliest one, which pins the order
  // name, ID, time, metadata. The second case's ID is one digit short, 30 February does not exist,
  // and a date without a time parses but has no offset.
  const Case cases[] = {
      {{.project_name = " \t", .project_id = "nope", .created_utc = "nope"}, "Results project name must not be empty."},
      {{.project_name = "P", .project_id = "123e4567-e89b-42d3-a456-42661417400", .created_utc = "nope"},
       "Results project ID must be a valid UUID."},
      {{.project_name = "P", .project_id = ID, .created_utc = "2024-02-30T00:00:00Z", .metadata = bad_metadata},
       "Results creation time must be a valid ISO 8601 timestamp."},
      {{.project_name = "P", .created_utc = "2024-05-01T12:00:00", .metadata = bad_metadata},
       "Results creation time must include a UTC offset."},
      {{.project_name = "P", .created_utc = "2024-05-01"}, "Results creation time must include a UTC offset."},
      {{.project_name = "P", .metadata = bad_metadata}, "Metadata value is not JSON serializable: char."},
  };
  for (const Case& c : cases) {
    EXPECT_THAT([&] { ProjectResults results(c.fields); }, test::throws_validation_error(c.message));
  }
}

TEST(ProjectResults, StoresResultsUnderTheirSlugsInInsertionOrder) {
  ProjectResults results({.project_name = "P"});
  EXPECT_EQ(results.add_hazard_curve(" PGA 475 ", curve()), "PGA_475");
  EXPECT_EQ(results.add_hazard_curve("B", curve()), "B");
  EXPECT_EQ(results.add_hazard_curve("A", curve()), "A");
  ASSERT_EQ(results.hazard_curves().size(), 3u);
  EXPECT_EQ(results.hazard_curves().entries()[1].first, "B");
  EXPECT_EQ(results.hazard_curves().sorted()[0]->first, "A");
  EXPECT_NE(results.hazard_curves().find("PGA_475"), nullptr);
  // Lookup takes the slug itself and does not convert its argument, so the name with a space finds
  // nothing.
  EXPECT_EQ(results.hazard_curves().find("PGA 475"), nullptr);
}

TEST(ProjectResults, RefusesASecondResultUnderTheSameSlugOfOneKindOnly) {
  ProjectResults results({.project_name = "P"});
  // Three levels here against two in curve() let the level count show later which curve was kept.
  results.add_hazard_curve("PGA 475", HazardCurve({0.1, 0.2, 0.3}, {0.5, 0.1, 0.01}));
  EXPECT_THAT([&] { results.add_hazard_curve("PGA_475", curve()); },
              test::throws_validation_error("Duplicate result name: \"PGA_475\"."));
  // The first result stays in place.
  ASSERT_EQ(results.hazard_curves().size(), 1u);
  EXPECT_EQ(results.hazard_curves().find("PGA_475")->intensity_levels().size(), 3u);
  // Another kind may use the same name.
  EXPECT_EQ(results.add_hazard_map("PGA_475", map()), "PGA_475");
  // The dots at both ends are trimmed and the space becomes an underscore, so this name meets the
  // slug already taken by the first map.
  EXPECT_THAT([&] { results.add_hazard_map("..PGA 475..", map()); },
              test::throws_validation_error("Duplicate result name: \"PGA_475\"."));
  EXPECT_THAT(
      [&] {
        results.add_deaggregation(" _ ", HazardDeaggregation(0.1, "PGA", "g", std::nullopt, 1e-3,
                                                             {DeaggregationCell(5, 6, 0, 10, 1e-3, 1.0)}));
      },
      test::throws_validation_error("Result name must contain at least one usable character."));
}

}  // namespace
}  // namespace velmora
