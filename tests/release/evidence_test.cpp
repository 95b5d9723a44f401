/*
 * Checks the file evidence of a release: digests of files, lists of missing and present paths, and
 * the rule that keeps paths within a root. The fixture puts a folder named outside next to the
 * root, so links and ".." have a real place to escape to. Verification returns the paths that
 * fail, collection returns records for the rest, and both are run over the same lists to show that
 * they agree. The placement rule is then tested directly, also for files that do not exist yet.
 */
#include "velmora/release/evidence.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "release_test_support.hpp"
#include "support/temp_folder.hpp"
#include "velmora/core/sha256.hpp"

namespace velmora {
namespace {

using ::testing::ElementsAre;

class Evidence : public test::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    root_ = folder_ / "tree";
    outside_ = folder_ / "outside";
    std::filesystem::create_directories(root_);
    // The file outside really exists, so a path to it is refused for its place and not for being
    // absent.
    test::write_text(outside_ / "report.md", "written elsewhere");
  }
  std::filesystem::path root_;
  std::filesystem::path outside_;
};

TEST_F(Evidence, DigestsAFileAcrossItsReadBlocks) {
  test::write_text(root_ / "abc.txt", "abc");
  EXPECT_EQ(sha256_file(root_ / "abc.txt"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // The length is 1048576 + 4 = 1048580 bytes, so a reader that dropped the short last block would
  // give another digest than the one computed in memory.
  const std::string large = std::string(1048576, 'a') + "tail";  // one full block and a partial one
  test::write_text(root_ / "large.bin", large);
  EXPECT_EQ(sha256_file(root_ / "large.bin"), sha256_hex(large));
  test::write_text(root_ / "empty", "");
  // An empty file is valid input and has the well-known SHA-256 of no bytes.
  EXPECT_EQ(sha256_file(root_ / "empty"), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_THROW(sha256_file(root_ / "absent"), std::filesystem::filesystem_error);
  EXPECT_THROW(sha256_file(root_), std::filesystem::filesystem_error) << "a folder has no bytes to digest";
}

TEST_F(Evidence, ReportsMissingPathsAndRecordsPresentOnesInTheGivenOrder) {
  test::write_text(root_ / "reports/b.md", "bb");
  test::write_text(root_ / "data/a.json", "{}");
  // A folder whose name looks like a report must count as missing, since only a file has content
  // to record.
  std::filesystem::create_directories(root_ / "reports/folder.md");
  const std::array<std::string_view, 4> paths{"reports/b.md", "reports/absent.md", "data/a.json", "reports/folder.md"};
  EXPECT_THAT(verify_evidence_files(root_, paths), ElementsAre("reports/absent.md", "reports/folder.md"));
  // Missing paths are skipped without an error, which leaves two of the four. They keep the order
  // of the request, so reports/b.md stays before data/a.json.
  const std::vector<EvidenceFile> files = collect_evidence_files(root_, paths);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].path, "reports/b.md");
  EXPECT_EQ(files[0].sha256, sha256_hex("bb"));
  EXPECT_EQ(files[0].size_bytes, 2u);
  EXPECT_EQ(files[1].path, "data/a.json");
  EXPECT_EQ(files[1].to_dict().dump(),
            R"({"path":"data/a.json","sha256":")" + sha256_hex("{}") + R"(","size_bytes":2})");
}

// A hostile tree: links and paths that lead out of the root are not evidence of the tree.
TEST_F(Evidence, NeverFollowsAPathOutOfTheRoot) {
  std::filesystem::create_directories(root_ / "reports");
  std::filesystem::create_symlink(outside_ / "report.md", root_ / "reports/linked.md");
  std::filesystem::create_directory_symlink(outside_, root_ / "linked_folder");
  test::write_text(root_ / "reports/real.md", "inside");
  // The link's target is relative and is resolved from reports, so alias.md leads to
  // reports/real.md inside the root.
  std::filesystem::create_symlink("real.md", root_ / "reports/alias.md");
  const std::string outside_absolute = (outside_ / "report.md").string();
  const std::array<std::string_view, 7> paths{"reports/linked.md",    "linked_folder/report.md",
                                              "../outside/report.md", "reports/../../outside/report.md",
                                              outside_absolute,       "",
                                              "reports/alias.md"};
  // Six of the seven paths are refused and come back exactly as given, the empty one included. The
  // ways out are a file link, a folder link, leading and inner "..", and an absolute path.
  EXPECT_THAT(verify_evidence_files(root_, paths),
              ElementsAre("reports/linked.md", "linked_folder/report.md", "../outside/report.md",
                          "reports/../../outside/report.md", outside_absolute, ""));
  const std::vector<EvidenceFile> files = collect_evidence_files(root_, paths);
  ASSERT_EQ(files.size(), 1u) << "a link that stays inside the root is followed";
  // The record keeps the name that was asked for, while the digest is that of the file behind the
  // link.
  EXPECT_EQ(files[0].path, "reports/alias.md");
  EXPECT_EQ(files[0].sha256, sha256_hex("inside"));
}

// The rule every path the gate reads or writes in a tree follows, for places that exist and places
// that do not yet.
TEST_F(Evidence, PlacesAPathWithinTheRootOnlyWhereItsLinksLead) {
  // Places come back with links resolved, so the expected ones are built on resolved folders
  // although the calls pass root_ as it is.
  const std::filesystem::path root = std::filesystem::canonical(root_);
  const std::filesystem::path outside = std::filesystem::canonical(outside_);
  std::filesystem::create_directory_symlink(outside, root / "out");
  std::filesystem::create_directory_symlink("reports", root / "in");
  std::filesystem::create_directories(root / "reports");
  std::filesystem::create_symlink(outside / "new.json", root / "reports/dangling.json");
  struct Case {
    std::filesystem::path path;
    std::optional<std::filesystem::path> place;
  };
  // Paths are judged by where they end. "reports/../../tree/reports/a.json" leaves the root, comes
  // back through tree and is accepted. "out/../outside/report.md" looks as if it stayed inside,
  // but out leads to the outside folder, ".." climbs to its parent, and the path ends outside. An
  // absolute path is accepted when it lies in the root, and an empty place means refusal.
  const std::vector<Case> table{
      {"reports/new/deeper.json", root / "reports/new/deeper.json"},
      {"in/a.json", root / "reports/a.json"},
      {root / "in", root / "reports"},
      {"out/report.md", std::nullopt},
      {"out/absent/x.json", std::nullopt},
      {"../outside/report.md", std::nullopt},
      {"reports/../../tree/reports/a.json", root / "reports/a.json"},
      {outside / "report.md", std::nullopt},
      // ".." after a link climbs from where the link leads.
      {"out/../outside/report.md", std::nullopt},
      // A dangling link is not followed: writing its place replaces the link itself.
      {"reports/dangling.json", root / "reports/dangling.json"},
  };
  for (const Case& row : table) {
    EXPECT_EQ(place_within_root(root_, row.path), row.place) << row.path;
  }
  // A root that does not exist has no inside, so even a harmless relative path gets no place.
  EXPECT_EQ(place_within_root(folder_ / "absent", "a.json"), std::nullopt);
}

TEST_F(Evidence, AMissingRootHasNoEvidence) {
  const std::array<std::string_view, 1> paths{"reports/b.md"};
  // A missing root is not an error: each requested path is simply reported as missing.
  EXPECT_THAT(verify_evidence_files(folder_ / "absent", paths), ElementsAre("reports/b.md"));
  EXPECT_TRUE(collect_evidence_files(folder_ / "absent", paths).empty());
}

}  // namespace
}  // namespace velmora
