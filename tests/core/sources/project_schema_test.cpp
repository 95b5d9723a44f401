// The published project schema (schemas/velmora-project.schema.json) agrees with the reader: it
// takes every example and every project the writer writes, and refuses the keys the reader
// refuses. Checked by Python's jsonschema; skipped, saying why, where that module is missing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.hpp"
#include "support/temp_folder.hpp"
#include "velmora/core/json_reader.hpp"
#include "velmora/core/sources/project.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Status of the checking script when the jsonschema module is missing.
constexpr int SCHEMA_CHECK_SKIPPED = 77;

// A project with a source of each kind and every optional key set, as a user might write it.
constexpr const char* SCHEMA_TEST_PROJECT = R"({
  "schema_version": "0.3", "name": "Every field", "country": "Türkiye", "software_version": "0.28.0",
  "site": {"name": "Pier 1", "latitude": 41.0, "longitude": 29.0, "vs30": 760.0},
  "project_id": "urn:uuid:{0F8FAD5B-D9CB-469F-A165-70867728950E}", "created_utc": "2024-05-01T12:00:00Z",
  "sources": [
    {"type": "point", "name": "P", "source_id": "P1", "tectonic_region": "Stable Continental Region",
     "mfd": {"a_value": 3.0, "b_value": 1.0, "min_magnitude": 5.0, "max_magnitude": 6.5, "bin_width": 0.1},
     "location": {"latitude": 41.2, "longitude": 29.1, "depth_km": 10.0}, "rake_degrees": null,
     "hypocentral_depth_distribution": [{"depth_km": 5.0, "weight": 0.4}, {"depth_km": 10.0, "weight": 0.6}],
     "nodal_plane_distribution": [{"strike_degrees": 30.0, "dip_degrees": 60.0, "rake_degrees": 90.0, "weight": 1.0}]},
    {"type": "fault", "name": "F", "source_id": "F1",
     "mfd": {"a_value": 3.5, "b_value": 0.9, "min_magnitude": 5.5, "max_magnitude": 7.0},
     "trace": [{"latitude": 41.3, "longitude": 28.9}, {"latitude": 41.35, "longitude": 29.1, "depth_km": 0.0}],
     "upper_depth_km": 2.0, "lower_depth_km": 14.0, "dip_degrees": 45.0, "rake_degrees": 90.0,
     "integration_spacing_km": 1.0},
    {"type": "area", "name": "A", "source_id": "A1",
     "mfd": {"a_value": 3.0, "b_value": 1.0, "min_magnitude": 5.0, "max_magnitude": 6.0, "bin_width": 0.5},
     "polygon": [{"latitude": 40.9, "longitude": 28.9}, {"latitude": 40.9, "longitude": 29.2},
                 {"latitude": 41.1, "longitude": 29.1}],
     "hypocentral_depth_km": 7.0, "hypocentral_depth_distribution": [], "annulus_width_km": 2.5,
     "annulus_angular_step_degrees": 5.0, "boundary_expansion_ratio": 0.3, "occurrence_model": "gaussian",
     "gaussian_annulus_count": 6, "rake_degrees": -90.0, "nodal_plane_distribution": []}
  ]
})";

class ProjectSchema : public test::TempFolderTest {
 protected:
  // The schema's verdict on each document, "valid" or "invalid: {message}"; none when the
  // jsonschema module is missing, with the reason in skip_reason_.
  std::optional<std::vector<std::string>> verdicts(const std::vector<Json>& documents) {
    const fs::path lines = folder_ / "documents.jsonl";
    {
      std::ofstream out(lines, std::ios::binary);
      for (const Json& document : documents) out << document.dump() << '\n';
    }
    const test::ProgramOutcome run =
        test::run_program(VELMORA_PYTHON3, {VELMORA_SCHEMA_CHECK, VELMORA_PROJECT_SCHEMA, lines.string()}, folder_);
    if (run.status == SCHEMA_CHECK_SKIPPED) {
      skip_reason_ = run.err;
      return std::nullopt;
    }
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> verdicts;
    std::istringstream out(run.out);
    for (std::string line; std::getline(out, line);) verdicts.push_back(line);
    EXPECT_EQ(verdicts.size(), documents.size()) << run.out;
    return verdicts;
  }

  std::string skip_reason_;
};

TEST_F(ProjectSchema, TakesTheExamplesAndWhatTheWriterWrites) {
  std::vector<std::string> names;
  std::vector<Json> documents;
  const auto add_files = [&](const fs::path& folder, const std::string& suffix) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (!name.ends_with(suffix)) continue;
      names.push_back(name);
      documents.push_back(parse_json_strict(read(entry.path())));
      // Every file of the set is a project the reader takes.
      EXPECT_NO_THROW(Project::from_dict(documents.back())) << name;
    }
  };
  add_files(VELMORA_EXAMPLES, ".json");
  add_files(VELMORA_EXTERNAL_CASES, ".project.json");
  ASSERT_GE(names.size(), 3u);
  names.push_back("a hand-written project");
  documents.push_back(Json::parse(SCHEMA_TEST_PROJECT));
  names.push_back("the same project as written");
  documents.push_back(Project::from_dict(documents.back()).to_dict());

  const std::optional<std::vector<std::string>> found = verdicts(documents);
  if (!found) GTEST_SKIP() << skip_reason_;
  for (std::size_t i = 0; i < found->size() && i < names.size(); ++i) EXPECT_EQ((*found)[i], "valid") << names[i];
}

// Every object of a written project refuses a key it does not have, as the reader does; so does
// the misspelt key of the hand-made corpus.
TEST_F(ProjectSchema, RefusesTheKeysTheReaderRefuses) {
  const Json written = Project::from_dict(Json::parse(SCHEMA_TEST_PROJECT)).to_dict();
  std::vector<Json> documents{parse_json_strict(read(fs::path(VELMORA_PROJECT_CORPUS) / "misspelt_fault_dip.json"))};
  std::vector<std::string> pointers{"/sources/0 (dip_degree)"};
  const std::function<void(const Json&, const std::string&)> collect = [&](const Json& value,
                                                                           const std::string& pointer) {
    if (value.is_object()) {
      Json changed = written;
      changed[Json::json_pointer(pointer)]["zz"] = 1;
      EXPECT_THROW(Project::from_dict(changed), ValidationError) << pointer;
      documents.push_back(std::move(changed));
      pointers.push_back(pointer);
      for (const auto& [key, member] : value.items()) collect(member, pointer + "/" + key);
    } else if (value.is_array()) {
      for (std::size_t i = 0; i < value.size(); ++i) collect(value[i], pointer + "/" + std::to_string(i));
    }
  };
  collect(written, "");
  EXPECT_THAT(pointers, ::testing::IsSupersetOf({"", "/site", "/sources/0/nodal_plane_distribution/0",
                                                 "/sources/1/trace/1", "/sources/2/mfd", "/sources/2/polygon/2"}));

  const std::optional<std::vector<std::string>> found = verdicts(documents);
  if (!found) GTEST_SKIP() << skip_reason_;
  ASSERT_EQ(found->size(), documents.size());
  EXPECT_THAT((*found)[0], ::testing::HasSubstr("'dip_degree' was unexpected"));
  for (std::size_t i = 1; i < found->size(); ++i) {
    EXPECT_THAT((*found)[i], ::testing::HasSubstr("'zz' was unexpected")) << pointers[i];
  }
}

}  // namespace
}  // namespace velmora
