#include "velmora/results/result_package.hpp"

#include <gtest/gtest.h>

#include "package_fixture.hpp"
#include "support/expect_error.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::string>;

const std::string MANIFEST = "{\"files\": [], \"schema_version\": \"1.0\", \"software\": {\"name\": \"Velmora III\"}}\n";

PackageFile text_file(std::string path, std::string text) {
  return {.path = std::move(path),
          .result_type = "hazard_curve",
          .result_name = "r",
          .write = [text = std::move(text)](const fs::path& at) { std::ofstream(at, std::ios::binary) << text; }};
}

// Writes nothing and fails the way a full disk would.
PackageFile failing_file(std::string path) {
  return {.path = std::move(path), .result_type = "hazard_curve", .result_name = "r", .write = [](const fs::path& at) {
            throw fs::filesystem_error("cannot write", at, std::make_error_code(std::errc::no_space_on_device));
          }};
}

class ResultPackage : public test::PackageFolder {};

// A failure half-way leaves the previous package (or nothing) and no partial or hidden folder.
TEST_F(ResultPackage, AFailureHalfWayLeavesTheTargetAsItWas) {
  const fs::path directory = root() / "package";
  const std::vector<PackageFile> old_files = {text_file("hazard_curves/old.csv", "old")};
  write_result_package(directory, false, old_files, MANIFEST);
  const Entries before = tree(root());

  const std::vector<PackageFile> broken = {text_file("hazard_curves/a.csv", "a"), failing_file("hazard_curves/b.csv"),
                                           text_file("uhs/c.csv", "c")};
  for (const fs::path& target : {directory, root() / "absent"}) {
    EXPECT_THROW(write_result_package(target, true, broken, MANIFEST), fs::filesystem_error);
    EXPECT_EQ(tree(root()), before);
  }
  EXPECT_EQ(read(directory / "hazard_curves/old.csv"), "old");
  EXPECT_EQ(read(directory / "project.json"), MANIFEST);
}

TEST_F(ResultPackage, WritesTheFilesAndTheManifestAndCreatesParents) {
  const fs::path directory = root() / "a" / "b" / "package/";
  EXPECT_EQ(write_result_package(directory, false, std::vector{text_file("uhs/x.csv", "x")}, MANIFEST), directory);
  EXPECT_EQ(tree(root()), (Entries{"a/", "a/b/", "a/b/package/", "a/b/package/project.json", "a/b/package/uhs/",
                                   "a/b/package/uhs/x.csv"}));
  EXPECT_EQ(read(root() / "a/b/package/uhs/x.csv"), "x");
}

// Whatever the caller plans, nothing is written outside a package folder.
TEST_F(ResultPackage, RefusesPathsThatLeaveThePackageFolders) {
  for (const char* path : {"../x.csv", "/x.csv", "hazard_curves/../../x.csv", "hazard_curves/..", "hazard_curves/",
                           "other/x.csv", "project.json", "hazard_curves/a\\b.csv", "hazard_curves/a/b.csv"}) {
    EXPECT_THROW(write_result_package(root() / "package", false, std::vector{text_file(path, "x")}, MANIFEST),
                 std::invalid_argument)
        << path;
  }
  EXPECT_TRUE(tree(root()).empty());
}

}  // namespace
}  // namespace velmora
