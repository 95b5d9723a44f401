/*
 * Checks how failed tests are read out of CTest's text and how a folder is described by its git
 * state. The first part feeds fixed strings to the parser. The second runs real git commands in a
 * temporary folder and takes one tree from plain folder to empty repository, to a commit, to a
 * changed checkout. Those steps build on each other, so their order matters.
 */
#include "velmora/release/automated_checks.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "release_test_support.hpp"
#include "support/temp_folder.hpp"
#include "velmora/release/tested_tree.hpp"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The end of a CTest run in which tests failed in every way CTest reports, one with labels.
constexpr std::string_view CTEST_OUTPUT = R"(20% tests passed, 4 tests failed out of 5

Label Time Summary:
a    =   0.06 sec*proc (1 test)

Total Test time (real) =   1.10 sec

The following tests FAILED:
	  2 - fails here (Failed)
	  3 - Suite.labelled (Failed)  a b
	  4 - slow (Timeout)
	  5 - notrun (Not Run)
Errors while running CTest
)";

TEST(FailedCtestTests, ListsTheFailedTestsAsCTestNamesThem) {
  // The number and dash before a name are dropped, and so are labels after the reason: "3 -
  // Suite.labelled (Failed)  a b" gives "Suite.labelled (Failed)".
  EXPECT_THAT(failed_ctest_tests(CTEST_OUTPUT),
              ElementsAre("fails here (Failed)", "Suite.labelled (Failed)", "slow (Timeout)", "notrun (Not Run)"));
  EXPECT_THAT(failed_ctest_tests("100% tests passed, 0 tests failed out of 1\n"), IsEmpty());
  // With CRLF line ends, the carriage return must neither hide the heading nor stay on the name.
  EXPECT_THAT(failed_ctest_tests("The following tests FAILED:\r\n\t  7 - crlf (SEGFAULT)\r\n"),
              ElementsAre("crlf (SEGFAULT)"));
  // Output cut at its size limit inside the list keeps what it holds.
  EXPECT_THAT(failed_ctest_tests("The following tests FAILED:\n\t  2 - first (Failed)\n\t  3 - sec"),
              ElementsAre("first (Failed)"));
}

// describe_tested_tree over folders made by the git Velmora was configured with.
class TestedTreeDescription : public test::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    // Links in the temporary path are resolved, so the paths compared below have one spelling.
    root_ = std::filesystem::canonical(folder_);
  }
  void git(std::vector<std::string> arguments) const {
    // Identity and signing are set for each command, so commits work whatever the user's own git
    // settings are. These options belong to git itself and must stand before the subcommand.
    arguments.insert(arguments.begin(), {VELMORA_CONFIGURED_GIT, "-c", "user.name=Velmora Tests", "-c",
                                         "user.email=tests@velmora.invalid", "-c", "commit.gpgsign=false"});
    const ChildProcessResult result =
        run_child_process({.arguments = arguments, .working_directory = root_, .timeout = 60s});
    ASSERT_TRUE(result.succeeded()) << result.output;
  }
  std::filesystem::path root_;
};

TEST_F(TestedTreeDescription, NamesTheCommitOfACheckoutOnly) {
  test::write_text(root_ / "tree/a.txt", "a");
  const std::filesystem::path tree = root_ / "tree";
  const TestedTree plain = describe_tested_tree(tree);
  EXPECT_EQ(plain.root, tree);
  EXPECT_EQ(plain.commit, std::nullopt);
  EXPECT_EQ(plain.uncommitted_changes, std::nullopt);
  EXPECT_EQ(plain.to_dict().dump(),
            R"({"build_directory":null,"commit":null,"root":")" + tree.string() + R"(","uncommitted_changes":null})");

  git({"init", "-q", "tree"});
  // After init there is a repository, but HEAD does not lead to a commit yet.
  EXPECT_EQ(describe_tested_tree(tree).commit, std::nullopt) << "no commit yet";
  git({"-C", "tree", "add", "."});
  git({"-C", "tree", "commit", "-q", "-m", "one"});
  const TestedTree clean = describe_tested_tree(tree);
  ASSERT_TRUE(clean.commit.has_value());
  EXPECT_EQ(clean.commit->size(), 40u);
  EXPECT_EQ(clean.uncommitted_changes, false);

  // The new file is not added, so an untracked file is enough to count as an uncommitted change.
  // HEAD does not move, and the commit stays the same.
  test::write_text(tree / "sub/b.txt", "b");
  EXPECT_EQ(describe_tested_tree(tree).uncommitted_changes, true);
  EXPECT_EQ(describe_tested_tree(tree).commit, clean.commit);
  // A folder inside a checkout is not that checkout's tree.
  EXPECT_EQ(describe_tested_tree(tree / "sub").commit, std::nullopt);
}

}  // namespace
}  // namespace velmora
