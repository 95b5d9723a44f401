/*
 * Runs a small helper program through the child-process runner and checks what comes back: output,
 * exit status, truncation and timeout. The helper's first argument picks its behaviour, so each
 * test gets the child it needs. A child that runs and fails is reported in the result, while one
 * that is badly named or cannot start ends in an exception.
 */
#include "velmora/release/child_process.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdexcept>
#include <string>
#include <system_error>

#include "release_test_support.hpp"
#include "support/expect_error.hpp"
#include "support/temp_folder.hpp"

namespace velmora {
namespace child_process_cases {

using namespace std::chrono_literals;

const std::string HELPER = VELMORA_CHILD_PROCESS_HELPER;

class ChildProcess : public test::TempFolderTest {
 protected:
  // The time limit is far above what the helper needs and only keeps a stuck child from holding up
  // the tests.
  ChildProcessResult run(std::vector<std::string> arguments) {
    return run_child_process({.arguments = std::move(arguments), .working_directory = folder_, .timeout = 30s});
  }
};

TEST_F(ChildProcess, CapturesBothStreamsTogetherWithTheExitStatus) {
  const ChildProcessResult failing = run({HELPER, "speak", "3"});
  // The helper flushes after each write, so the shared output keeps the order of writing. The last
  // piece has no newline, and none is added.
  EXPECT_EQ(failing.output, "out 1\nerr 1\nout 2");
  EXPECT_EQ(failing.exit_status, 3);
  EXPECT_FALSE(failing.timed_out);
  EXPECT_FALSE(failing.succeeded());
  EXPECT_TRUE(run({HELPER, "speak", "0"}).succeeded());
  const ChildProcessResult quiet = run_child_process(
      {.arguments = {HELPER, "speak", "0"}, .working_directory = folder_, .capture_standard_error = false});
  EXPECT_EQ(quiet.output, "out 1\nout 2");
}

TEST_F(ChildProcess, RunsInTheGivenWorkingFolder) {
  // The child reports its folder with links resolved, so the expected path is resolved as well.
  EXPECT_EQ(run({HELPER, "where"}).output, std::filesystem::canonical(folder_).string());
}

TEST_F(ChildProcess, KeepsOutputUpToItsLimitAndDrainsTheRest) {
  // 300000 bytes are more than a pipe usually buffers. If reading stopped at the 1000 bytes kept,
  // the child would block in its write and not exit.
  const ChildProcessResult result = run_child_process(
      {.arguments = {HELPER, "flood", "300000"}, .working_directory = folder_, .max_output_bytes = 1000});
  EXPECT_EQ(result.output, std::string(1000, 'x'));
  EXPECT_TRUE(result.output_truncated);
  EXPECT_TRUE(result.succeeded()) << "the child was not blocked on a full pipe";
}

TEST_F(ChildProcess, StopsAChildThatHangsTogetherWithItsChildren) {
  // Both helper processes sleep for an hour with the output open. Stopping just the direct child
  // would leave the other holding the pipe, and a reader waiting for its end would hang.
  const ChildProcessResult result =
      run_child_process({.arguments = {HELPER, "hang"}, .working_directory = folder_, .timeout = 300ms});
  EXPECT_TRUE(result.timed_out);
  EXPECT_FALSE(result.exit_status.has_value());
  EXPECT_FALSE(result.succeeded());
}

// A tree may hold an executable named like the program the gate runs; it must never run, whatever
// the working folder or the search path say.
TEST_F(ChildProcess, NeverSearchesForTheExecutable) {
  const std::filesystem::path planted = folder_ / "ctest";
  // If this script ran, it would leave a marker file beside itself, which is looked for below.
  test::write_text(planted, "#!/bin/sh\ntouch \"$(dirname \"$0\")/planted-ran\"\n");
  std::filesystem::permissions(planted, std::filesystem::perms::owner_all);
  for (const std::string& name : {std::string("ctest"), std::string("./ctest")}) {
    test::expect_error<std::invalid_argument>(
        [&] {
          run({name, "--version"});
        },
        "The child process must be named by an absolute executable path.");
  }
  EXPECT_FALSE(std::filesystem::exists(folder_ / "planted-ran"));
  test::expect_error<std::invalid_argument>([&] { run({}); },
                                            "The child process must be named by an absolute executable path.");
}

TEST_F(ChildProcess, ReportsAChildThatCannotStart) {
  // The path is absolute and passes the naming rule, so the failure comes from the start itself
  // and has another type.
  EXPECT_THROW(run({(folder_ / "absent").string()}), std::system_error);
  EXPECT_THROW(run_child_process({.arguments = {HELPER, "where"}, .working_directory = folder_ / "absent-folder"}),
               std::system_error);
}

}  // namespace child_process_cases
}  // namespace velmora
