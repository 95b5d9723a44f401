/*
 * Runs export_package() against real folders and checks the whole outcome: file names, CSV and
 * manifest text, and what is on disk after a refusal. A test fills a ProjectResults from
 * empty_results(), exports it below root() and compares tree() listings. Several listings are
 * taken of root() rather than of the package, so that a leftover beside the package fails the test
 * too. Later tests cover overwriting, links, colliding or hostile names, the file-name length
 * limit and the removal of abandoned staging folders.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <string>

#include "package_fixture.hpp"
#include "support/expect_error.hpp"
#include "support/special_values.hpp"
#include "velmora/results/project_results.hpp"
#include "velmora/results/runtime_version.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::string>;

using test::INF;

// The fixed ID and creation time keep the manifest text predictable; left to their defaults they
// would change with each run. The non-ASCII project name must reach the manifest unescaped.
ProjectResults empty_results(Metadata metadata = {}) {
  return ProjectResults({.project_name = "Köprü",
                         .project_id = "123e4567-e89b-42d3-a456-426614174000",
                         .created_utc = "2024-05-01T12:00:00+00:00",
                         .metadata = std::move(metadata)});
}

HazardMap map_of(std::vector<HazardMapFailure> failures) {
  return HazardMap(0.002, "PGA", "g", std::nullopt, {HazardMapPoint("A", 41.0, 29.0, 760.0, 0.3)}, std::move(failures));
}

// The comma in the site name forces CSV quoting in the failures file, and the failure itself makes
// the map export a second file.
HazardMap failing_map() { return map_of({HazardMapFailure("B, east", 41.5, 29.5, "Vs30 out of range")}); }

class ResultExport : public test::PackageFolder {};

TEST_F(ResultExport, WritesEveryKindWithItsCsvTextAndAManifestListingTheFilesByPath) {
  // Keys are given out of order, at the top and inside "zeta", with non-finite numbers among the
  // values: the manifest must sort the keys and write NaN and Infinity as bare tokens.
  ProjectResults results =
      empty_results({{"zeta", Metadata::mapped_type(Json{{"b", 1}, {"a", {{"y", 2}, {"x", INF}}}})},
                     {"alpha", std::numeric_limits<double>::quiet_NaN()},
                     {"city", std::string("Ünye")}});
  // The return period is the inverse of the rate: 1 / 0.002 = 500.0, and a rate of 0.0 gives inf
  // rather than an error.
  results.add_hazard_curve("PGA 475", HazardCurve({1e-05, 0.5}, {0.002, 0.0}));
  results.add_uniform_hazard_spectrum("uhs", UniformHazardSpectrum({{0.2, 0.5}, {1.0, 0.25}}, 0.25));
  results.add_hazard_map("site map", failing_map());
  // A map without failures gets no failures file. It is added after "site map" so that the
  // manifest can show sorting by path instead of by insertion.
  results.add_hazard_map("calm", map_of({}));
  // The last argument is the rate outside the bins. The cells alone add up to the total, 0.00075 +
  // 0.00025 = 0.001, and the outside fraction is taken of both together: 0.00025 / (0.001 +
  // 0.00025) = 0.2.
  results.add_deaggregation("d", HazardDeaggregation(0.3, "SA(0.2)", "g", 0.2, 0.001,
                                                     {DeaggregationCell(5, 6, 0, 10, 0.00075, 0.75),
                                                      DeaggregationCell(6, 7, 10, 20, 0.00025, 0.25)},
                                                     0.00025));
  // Open-ended epsilon bins come out as -inf and inf. Without a period the period_s field is
  // empty, and with the outside rate omitted both outside columns are 0.0.
  results.add_epsilon_deaggregation(
      "e", EpsilonHazardDeaggregation(0.3, "PGA", "g", std::nullopt, 0.001,
                                      {EpsilonDeaggregationCell(5, 6, 0, 10, -INF, 0, 0.0005, 0.5),
                                       EpsilonDeaggregationCell(5, 6, 0, 10, 0, INF, 0.0005, 0.5)}));

  const fs::path directory = root() / "run" / "package";
  EXPECT_EQ(results.export_package(directory), directory);

  EXPECT_EQ(tree(root()),
            (Entries{"run/", "run/package/", "run/package/deaggregation/", "run/package/deaggregation/d.csv",
                     "run/package/epsilon_deaggregation/", "run/package/epsilon_deaggregation/e.csv",
                     "run/package/hazard_curves/", "run/package/hazard_curves/PGA_475.csv", "run/package/hazard_maps/",
                     "run/package/hazard_maps/calm.csv", "run/package/hazard_maps/site_map.csv",
                     "run/package/hazard_maps/site_map_failures.csv", "run/package/project.json", "run/package/uhs/",
                     "run/package/uhs/uhs.csv"}));

  EXPECT_EQ(read(directory / "hazard_curves/PGA_475.csv"),
            "intensity_measure,intensity_level,unit,annual_exceedance_rate,return_period_years\r\n"
            "PGA,1e-05,g,0.002,500.0\r\n"
            "PGA,0.5,g,0.0,inf\r\n");
  EXPECT_EQ(read(directory / "uhs/uhs.csv"),
            "period_s,intensity_level,unit,annual_exceedance_rate,return_period_years\r\n"
            "0.2,0.5,g,0.25,4.0\r\n"
            "1.0,0.25,g,0.25,4.0\r\n");
  EXPECT_EQ(read(directory / "deaggregation/d.csv"),
            "magnitude_min,magnitude_max,distance_min_km,distance_max_km,annual_exceedance_rate,fraction,"
            "intensity_measure,period_s,intensity_level,unit,total_annual_exceedance_rate,"
            "outside_bins_annual_exceedance_rate,outside_bins_fraction\r\n"
            "5.0,6.0,0.0,10.0,0.00075,0.75,SA(0.2),0.2,0.3,g,0.001,0.00025,0.2\r\n"
            "6.0,7.0,10.0,20.0,0.00025,0.25,SA(0.2),0.2,0.3,g,0.001,0.00025,0.2\r\n");
  EXPECT_EQ(read(directory / "epsilon_deaggregation/e.csv"),
            "magnitude_min,magnitude_max,distance_min_km,distance_max_km,epsilon_min,epsilon_max,"
            "annual_exceedance_rate,fraction,intensity_measure,period_s,intensity_level,unit,"
            "total_annual_exceedance_rate,outside_bins_annual_exceedance_rate,outside_bins_fraction\r\n"
            "5.0,6.0,0.0,10.0,-inf,0.0,0.0005,0.5,PGA,,0.3,g,0.001,0.0,0.0\r\n"
            "5.0,6.0,0.0,10.0,0.0,inf,0.0005,0.5,PGA,,0.3,g,0.001,0.0,0.0\r\n");
  // The map files are the map's own CSV forms.
  EXPECT_TRUE(read(directory / "hazard_maps/calm.csv").starts_with("site_name,latitude,longitude,vs30_m_s,"));
  EXPECT_EQ(read(directory / "hazard_maps/site_map_failures.csv"),
            "site_name,latitude,longitude,error\r\n\"B, east\",41.5,29.5,Vs30 out of range\r\n");

  // Compared byte for byte: sorted keys, two-space indent, UTF-8 text and a final newline. Files
  // are sorted by path across the kinds, so calm.csv precedes site_map.csv. Only runtime_version()
  // is spliced in, because its text depends on the compiler and libraries of the build.
  EXPECT_EQ(read(directory / "project.json"),
            "{\n"
            "  \"created_utc\": \"2024-05-01T12:00:00+00:00\",\n"
            "  \"files\": [\n"
            "    {\n      \"path\": \"deaggregation/d.csv\",\n      \"result_type\": \"mr_deaggregation\"\n    },\n"
            "    {\n      \"path\": \"epsilon_deaggregation/e.csv\",\n"
            "      \"result_type\": \"mr_epsilon_deaggregation\"\n    },\n"
            "    {\n      \"path\": \"hazard_curves/PGA_475.csv\",\n      \"result_type\": \"hazard_curve\"\n    },\n"
            "    {\n      \"path\": \"hazard_maps/calm.csv\",\n      \"result_type\": \"hazard_map\"\n    },\n"
            "    {\n      \"path\": \"hazard_maps/site_map.csv\",\n      \"result_type\": \"hazard_map\"\n    },\n"
            "    {\n      \"path\": \"hazard_maps/site_map_failures.csv\",\n"
            "      \"result_type\": \"hazard_map_failures\"\n    },\n"
            "    {\n      \"path\": \"uhs/uhs.csv\",\n      \"result_type\": \"uniform_hazard_spectrum\"\n    }\n"
            "  ],\n"
            "  \"metadata\": {\n"
            "    \"alpha\": NaN,\n"
            "    \"city\": \"Ünye\",\n"
            "    \"zeta\": {\n"
            "      \"a\": {\n        \"x\": Infinity,\n        \"y\": 2\n      },\n"
            "      \"b\": 1\n"
            "    }\n"
            "  },\n"
            "  \"project_id\": \"123e4567-e89b-42d3-a456-426614174000\",\n"
            "  \"project_name\": \"Köprü\",\n"
            "  \"schema_version\": \"1.0\",\n"
            "  \"software\": {\n"
            "    \"name\": \"Velmora III\",\n"
            "    \"runtime_version\": \"" +
                runtime_version() +
                "\",\n"
                "    \"version\": \"0.40.9.dev6\"\n"
                "  }\n"
                "}\n");
}

TEST_F(ResultExport, RuntimeVersionNamesTheCompilerAndLibraries) {
  EXPECT_THAT(runtime_version(), ::testing::AllOf(::testing::HasSubstr("nlohmann_json 3."),
                                                  ::testing::HasSubstr("{fmt} "), ::testing::HasSubstr("oneTBB "),
                                                  ::testing::ContainsRegex("; GEOS [0-9]+\\.[0-9]+\\.[0-9]+;")));
#if defined(__GNUC__) && !defined(__clang__)
  // Clang defines __GNUC__ too, so the guard leaves it out: here the text must open with "GCC" and
  // the compiler's own __VERSION__.
  EXPECT_TRUE(runtime_version().starts_with(std::string("GCC ") + __VERSION__ + "; libstdc++ "));
#endif
}

TEST_F(ResultExport, EmptyResultsGiveOnlyTheManifestAlsoInAnExistingEmptyFolder) {
  const ProjectResults results = empty_results();
  fs::create_directory(root() / "empty");
  // An existing empty folder is accepted without overwrite, since it holds nothing that could be
  // lost.
  for (const fs::path& directory : {root() / "new", root() / "empty"}) {
    EXPECT_EQ(results.export_package(directory), directory);
    EXPECT_EQ(tree(directory), Entries{"project.json"});
    EXPECT_NE(read(directory / "project.json").find("  \"files\": [],\n"), std::string::npos);
  }
  EXPECT_EQ(tree(root()), (Entries{"empty/", "empty/project.json", "new/", "new/project.json"}));
}

TEST_F(ResultExport, ReplacesAnEarlierPackageOnlyWithOverwrite) {
  const fs::path directory = root() / "package";
  // This package has a hazard_maps folder and a NaN in its manifest, which strict JSON forbids;
  // the second has neither. Replacing it thus shows that such a manifest is still recognised and
  // that old folders disappear instead of being merged with the new ones.
  ProjectResults first = empty_results({{"nan", std::numeric_limits<double>::quiet_NaN()}});
  first.add_hazard_curve("old", HazardCurve({0.1, 0.2}, {0.01, 0.001}));
  first.add_hazard_map("m", failing_map());
  first.export_package(directory);

  ProjectResults second = empty_results();
  second.add_hazard_curve("new", HazardCurve({0.1, 0.2}, {0.01, 0.001}));
  EXPECT_THAT([&] { second.export_package(directory); },
              test::throws_validation_error("Export directory is not empty: \"" + directory.string() + "\"."));
  EXPECT_TRUE(fs::exists(directory / "hazard_curves/old.csv"));

  // An earlier package, NaN tokens in its manifest included, is recognised and replaced whole.
  second.export_package(directory, {.overwrite = true});
  EXPECT_EQ(tree(root()),
            (Entries{"package/", "package/hazard_curves/", "package/hazard_curves/new.csv", "package/project.json"}));
}

// Overwrite replaces earlier packages only: a mistyped path must never delete a user's folder.
TEST_F(ResultExport, RefusesToReplaceAFolderThatIsNotAnEarlierPackage) {
  const ProjectResults results = empty_results();
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
  };
  // Each folder fails recognition for a different reason: no manifest, another program's name,
  // JSON that does not parse, and, beside an acceptable manifest, a stray file or a folder that
  // does not belong to a package. A good manifest alone is therefore not enough.
  const Case cases[] = {
      {"documents", {{"thesis.docx", "work"}}},
      {"foreign_manifest",
       {{"project.json", "{\"software\": {\"name\": \"Other\"}, \"schema_version\": \"1.0\", \"files\": []}"}}},
      {"broken_manifest", {{"project.json", "{"}}},
      {"extra_file",
       {{"project.json", "{\"software\": {\"name\": \"Velmora III\"}, \"schema_version\": \"1.0\", \"files\": []}"},
        {"notes.txt", "mine"}}},
      {"foreign_folder",
       {{"project.json", "{\"software\": {\"name\": \"Velmora III\"}, \"schema_version\": \"1.0\", \"files\": []}"},
        {"photos/a.jpg", "jpg"}}},
  };
  for (const Case& c : cases) {
    const fs::path directory = root() / c.name;
    for (const auto& [path, text] : c.files) write(directory / path, text);
    const Entries before = tree(directory);
    EXPECT_THAT([&] { results.export_package(directory, {.overwrite = true}); },
                test::throws_validation_error("Export directory is not a result package and will not be replaced: \"" +
                                              directory.string() + "\"."))
        << c.name;
    EXPECT_EQ(tree(directory), before) << c.name;
  }
}

TEST_F(ResultExport, NeverFollowsALinkOrWritesIntoAFile) {
  const ProjectResults results = empty_results();
  const fs::path package = root() / "package";
  results.export_package(package);
  // One link points to a real package and the other to an empty folder. Both would be accepted if
  // named directly, so the failure has to come from the link itself.
  fs::create_directory_symlink(package, root() / "link");
  fs::create_directory(root() / "empty");
  fs::create_directory_symlink(root() / "empty", root() / "link_to_empty");
  write(root() / "file", "text");
  const Entries before = tree(root());
  for (const char* name : {"link", "link_to_empty", "file"}) {
    EXPECT_THROW(results.export_package(root() / name, {.overwrite = true}), fs::filesystem_error) << name;
  }
  EXPECT_EQ(tree(root()), before);
}

TEST_F(ResultExport, RefusesNamesWhoseFilesWouldCollideBeforeWritingAnything) {
  ProjectResults failures_twice = empty_results();
  // The failing map "x" yields x.csv and x_failures.csv, and the second map's own file is
  // x_failures.csv too. The slugs differ, so adding both succeeds and the clash only shows up at
  // export.
  failures_twice.add_hazard_map("x", failing_map());
  failures_twice.add_hazard_map("x_failures", map_of({}));
  EXPECT_THAT([&] { failures_twice.export_package(root() / "a"); },
              test::throws_validation_error("Duplicate result name: \"x_failures\"."));

  // Equal on a file system that ignores case.
  ProjectResults case_only = empty_results();
  // These slugs also count as different when added; at export PGA.csv and pga.csv clash, and the
  // message names the later one.
  case_only.add_hazard_curve("PGA", HazardCurve({0.1, 0.2}, {0.01, 0.001}));
  case_only.add_hazard_curve("pga", HazardCurve({0.1, 0.2}, {0.01, 0.001}));
  EXPECT_THAT([&] { case_only.export_package(root() / "b"); },
              test::throws_validation_error("Duplicate result name: \"pga\"."));
  EXPECT_TRUE(tree(root()).empty());
}

TEST_F(ResultExport, HostileNamesStayInsideThePackage) {
  ProjectResults results = empty_results();
  // The names give seven different slugs, so none collide. Separators and leading dots vanish:
  // "../../etc/passwd" becomes etc_passwd. Device names get an underscore before the extension is
  // appended, which is why "nul.csv" ends as _nul.csv.csv.
  for (const char* name : {"../escape", "../../etc/passwd", "/absolute", "a/b", "..\\..\\win", "CON", "nul.csv"}) {
    results.add_hazard_curve(name, HazardCurve({0.1, 0.2}, {0.01, 0.001}));
  }
  results.export_package(root() / "package");
  EXPECT_EQ(tree(root()),
            (Entries{"package/", "package/hazard_curves/", "package/hazard_curves/_CON.csv",
                     "package/hazard_curves/_nul.csv.csv", "package/hazard_curves/a_b.csv",
                     "package/hazard_curves/absolute.csv", "package/hazard_curves/escape.csv",
                     "package/hazard_curves/etc_passwd.csv", "package/hazard_curves/win.csv", "package/project.json"}));
}

// The file name of a result may take the whole 255 bytes a file system allows: no temporary name
// is longer. A longer one fails naming the package's folder, not a temporary one.
TEST_F(ResultExport, TheLongestFileNameFitsAndAnErrorNamesTheUsersFolder) {
  ProjectResults longest = empty_results();
  longest.add_hazard_curve(std::string(251, 'n'), HazardCurve({0.1, 0.2}, {0.01, 0.001}));
  longest.export_package(root() / "longest");
  EXPECT_EQ(read(root() / "longest/hazard_curves" / (std::string(251, 'n') + ".csv")).substr(0, 17),
            "intensity_measure");

  ProjectResults too_long = empty_results();
  // With ".csv" the 251 letters above make exactly 255 bytes; one letter more makes 256, one past
  // the limit.
  too_long.add_hazard_curve(std::string(252, 'n'), HazardCurve({0.1, 0.2}, {0.01, 0.001}));
  const fs::path package = root() / "too_long";
  // A try block instead of EXPECT_THROW, because the exception's path, code and text are all
  // checked. ADD_FAILURE covers the case that nothing is thrown.
  try {
    too_long.export_package(package);
    ADD_FAILURE() << "no error";
  } catch (const fs::filesystem_error& error) {
    EXPECT_EQ(error.path1(), package);
    EXPECT_EQ(error.code(), std::make_error_code(std::errc::filename_too_long));
    EXPECT_EQ(std::string(error.what()).find(".velmora-"), std::string::npos) << error.what();
  }
  // root() lists the folder "longest" itself plus its entries, hence the + 1. A trace left by the
  // failed export would raise the count.
  EXPECT_EQ(tree(root()).size(), tree(root() / "longest").size() + 1);
}

// A staging folder of a process that no longer runs (killed while it wrote) is removed by the next
// export beside it; anything else that merely looks similar stays.
TEST_F(ResultExport, StagingFoldersOfEndedProcessesAreRemoved) {
  // Yields the ID of a real process that has ended. The child leaves through _exit, so it runs
  // none of the test program's exit handlers and does not flush output buffers inherited from the
  // parent.
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  ASSERT_GT(ended, 0);
  // Until it is reaped, an ended child still occupies its process ID and can look alive, so this
  // wait must come before the export.
  waitpid(ended, nullptr, 0);
  const std::string stale = ".velmora-staging-" + std::to_string(ended) + "-0123456789abcdef";
  fs::create_directories(root() / stale / "hazard_curves");
  write(root() / stale / "project.json", "{}");
  // Process 1 always runs; the others are not staging folders of this program.
  const Entries kept{".velmora-staging-1-0123456789abcdef/", ".velmora-staging-x/",
                     ".velmora-previous-" + std::to_string(ended) + "-0123456789abcdef/"};
  // The "previous" folder carries the same ended process ID as the stale one, so only its
  // different prefix keeps it from being removed.
  for (const std::string& folder : kept) fs::create_directory(root() / folder);

  empty_results().export_package(root() / "package");
  Entries expected = kept;
  expected.insert(expected.end(), {"package/", "package/project.json"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(tree(root()), expected);
}

}  // namespace
}  // namespace velmora
