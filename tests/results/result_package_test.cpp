/*
 * Drives the functions that put a planned set of files on disk: write_result_package() with its
 * fixed folders and write_package() with a PackageLayout given by the caller. Plans are built by
 * hand, which lets the tests pass malformed paths and an oversized file directly. One test forces
 * a write error through FileSizeLimit; the others check the resulting tree, the refused paths and
 * which folders overwrite may replace.
 */
#include "velmora/results/result_package.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <array>
#include <csignal>

#include "package_fixture.hpp"
#include "support/expect_error.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::string>;

// Must reach project.json byte for byte. Its empty file list need not match the files planned
// beside it.
const std::string MANIFEST =
    "{\"files\": [], \"schema_version\": \"1.0\", \"software\": {\"name\": \"Velmora III\"}}\n";

PackageFile text_file(std::string path, std::string text) {
  return {.path = std::move(path), .result_type = "hazard_curve", .result_name = "r", .bytes = std::move(text)};
}

// Bytes longer than the file-size limit that FileSizeLimit sets, so that writing them fails half-way
// the way a full disk does.
constexpr rlim_t FILE_SIZE_LIMIT = 4096;
PackageFile oversized_file(std::string path) {
  return text_file(std::move(path), std::string(2 * FILE_SIZE_LIMIT, 'x'));
}

// Limits the size of files this process writes while it lives; a write past it fails with EFBIG.
class FileSizeLimit {
 public:
  FileSizeLimit() {
    // SIGXFSZ ends the process by default, so it is ignored before the limit drops; only then does
    // a write past the limit return an error.
    previous_signal_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limited = previous_;
    // Only the soft limit is lowered: an unprivileged process could not raise a lowered hard limit
    // again.
    limited.rlim_cur = FILE_SIZE_LIMIT;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  // Undoes the constructor in reverse, so the signal is still ignored for as long as the limit is
  // in force.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previous_signal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previous_signal_)(int) = SIG_DFL;
};

class ResultPackage : public test::PackageFolder {};

// A failure half-way leaves the previous package (or nothing) and no partial or hidden folder.
TEST_F(ResultPackage, AFailureHalfWayLeavesTheTargetAsItWas) {
  const fs::path directory = root() / "package";
  const std::vector<PackageFile> old_files = {text_file("hazard_curves/old.csv", "old")};
  write_result_package(directory, false, old_files, MANIFEST);
  const Entries before = tree(root());

  // The oversized file, 8192 bytes against a limit of 4096, stands between two small ones, so the
  // plan fails in the middle.
  const std::vector<PackageFile> broken = {text_file("hazard_curves/a.csv", "a"), oversized_file("hazard_curves/b.csv"),
                                           text_file("uhs/c.csv", "c")};
  // The existing package must survive and the absent folder must not appear, so one listing serves
  // for both. The limit lives inside the loop body and is lifted after each round.
  for (const fs::path& target : {directory, root() / "absent"}) {
    const FileSizeLimit limit;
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
  // Covers parent steps, an absolute path, a missing file name, an unknown folder, the manifest's
  // own name, a backslash, and nesting below a folder, which is refused here although
  // write_package() allows it for other layouts.
  for (const char* path : {"../x.csv", "/x.csv", "hazard_curves/../../x.csv", "hazard_curves/..", "hazard_curves/",
                           "other/x.csv", "project.json", "hazard_curves/a\\b.csv", "hazard_curves/a/b.csv"}) {
    EXPECT_THROW(write_result_package(root() / "package", false, std::vector{text_file(path, "x")}, MANIFEST),
                 std::invalid_argument)
        << path;
  }
  EXPECT_TRUE(tree(root()).empty());
}

bool is_test_manifest(std::string_view text) { return text == "mine"; }

constexpr std::array<std::string_view, 2> TEST_FOLDERS = {"standard", "extra"};
// The description becomes part of the refusal message: "Export directory is not a test package and
// ...".
constexpr PackageLayout TEST_LAYOUT = {.description = "a test package",
                                       .manifest_name = "manifest",
                                       .folders = TEST_FOLDERS,
                                       .is_own_manifest = is_test_manifest};

// Any layout: files may nest below its folders, the plan is written in full, and only a folder
// that carries the layout's own manifest is replaced.
TEST_F(ResultPackage, WritesAnyLayoutAndReplacesOnlyItsOwnEarlierPackages) {
  const fs::path directory = root() / "out";
  const std::vector<PlannedFile> plan = {
      {"standard/hazard_curves/x.csv", "x"}, {"extra/y.json", "y"}, {"manifest", "mine"}};
  write_package(directory, false, TEST_LAYOUT, plan);
  EXPECT_EQ(tree(directory), (Entries{"extra/", "extra/y.json", "manifest", "standard/", "standard/hazard_curves/",
                                      "standard/hazard_curves/x.csv"}));
  // The new plan holds only the manifest, so the earlier "standard" and "extra" folders must be
  // gone afterwards, not merged.
  write_package(directory, true, TEST_LAYOUT, std::vector<PlannedFile>{{"manifest", "mine"}});
  EXPECT_EQ(tree(directory), Entries{"manifest"});

  write(directory / "manifest", "theirs");
  EXPECT_THAT([&] { write_package(directory, true, TEST_LAYOUT, plan); },
              test::throws_validation_error("Export directory is not a test package and will not be replaced: \"" +
                                            directory.string() + "\"."));
  EXPECT_EQ(read(directory / "manifest"), "theirs");

  // In turn: a parent step, an empty step, a folder the layout does not name, and two files whose
  // names differ only in case.
  for (const std::vector<PlannedFile>& bad :
       {std::vector<PlannedFile>{{"standard/../x", ""}}, std::vector<PlannedFile>{{"standard//x", ""}},
        std::vector<PlannedFile>{{"other/x", ""}}, std::vector<PlannedFile>{{"extra/A", ""}, {"extra/a", ""}}}) {
    EXPECT_THROW(write_package(root() / "fresh", false, TEST_LAYOUT, bad), std::invalid_argument) << bad.back().path;
  }
  EXPECT_FALSE(fs::exists(root() / "fresh"));
}

}  // namespace
}  // namespace velmora
