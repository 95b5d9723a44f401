/*
 * Each test writes into a temporary folder through write_file_atomically, then checks the target's
 * contents with read and the folder's names with entries. The list of names is what shows that no
 * temporary file stays behind, after success as after failure. The failure tests also require a
 * filesystem_error, and where an old file or folder stood, that it is still intact.
 */
#include "velmora/core/atomic_file.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "support/temp_folder.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

using AtomicFile = test::TempFolderTest;

TEST_F(AtomicFile, WritesAndReplaces) {
  const fs::path target = folder_ / "curve.csv";
  write_file_atomically(target, "first\n");
  EXPECT_EQ("first\n", read(target));
  const char text[] = "second\0with nul\r\n";
  // The explicit length keeps the bytes after the embedded NUL: sizeof is 18 with the closing
  // terminator, so 17 bytes are written. Built from the pointer alone, the string would end after
  // "second".
  const std::string with_nul(text, sizeof text - 1);
  write_file_atomically(target, with_nul);
  EXPECT_EQ(with_nul, read(target));
  write_file_atomically(target, "");
  EXPECT_EQ("", read(target));
  EXPECT_EQ(std::vector<std::string>{"curve.csv"}, entries());
}

// A name of 255 bytes, the most a file system takes, leaves no room for a longer temporary name.
TEST_F(AtomicFile, WritesUnderTheLongestNameAFileCanHave) {
  for (const std::size_t length : {200U, 230U, 255U}) {
    const fs::path target = folder_ / std::string(length, 'n');
    write_file_atomically(target, "long\n");
    EXPECT_EQ("long\n", read(target));
    EXPECT_EQ(std::vector<std::string>{target.filename().string()}, entries());
    // The next round expects its own name to be the only entry.
    fs::remove(target);
  }
}

TEST_F(AtomicFile, KeepsThePermissionsOfTheReplacedFile) {
  const fs::path target = folder_ / "kept.txt";
  write_file_atomically(target, "a");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  write_file_atomically(target, "b");
  EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
            fs::status(target).permissions() & fs::perms::mask);
}

TEST_F(AtomicFile, WritesALargeFile) {
  std::string big(1 << 20, 'x');
  // The marks make a lost or misplaced block visible, which a run of one letter would hide. The
  // step is 3 more than 4096, so marks drift against blocks of that size; the second one, at 4099,
  // is 'r' (4099 % 26 = 17).
  for (std::size_t i = 0; i < big.size(); i += 4099) big[i] = static_cast<char>('a' + i % 26);
  write_file_atomically(folder_ / "big.bin", big);
  EXPECT_EQ(big, read(folder_ / "big.bin"));
}

TEST_F(AtomicFile, MissingFolderThrowsAndLeavesNothing) {
  const fs::path target = folder_ / "no-such-folder" / "out.csv";
  try {
    write_file_atomically(target, "x");
    FAIL() << "no exception";
  } catch (const fs::filesystem_error& e) {
    // The error must name the path the caller gave, not that of a temporary file.
    EXPECT_EQ(target, e.path1());
    EXPECT_EQ(ENOENT, e.code().value());
  }
  EXPECT_TRUE(entries().empty());
}

TEST_F(AtomicFile, TargetThatIsAFolderThrowsAndLeavesItIntact) {
  const fs::path target = folder_ / "taken";
  fs::create_directory(target);
  write_file_atomically(target / "inside.txt", "kept");
  try {
    write_file_atomically(target, "x");
    FAIL() << "no exception";
  } catch (const fs::filesystem_error& e) {
    EXPECT_EQ(target, e.path1());
    EXPECT_NE(0, e.code().value());
  }
  EXPECT_TRUE(fs::is_directory(target));
  EXPECT_EQ("kept", read(target / "inside.txt"));
  EXPECT_EQ(std::vector<std::string>{"taken"}, entries());
}

TEST_F(AtomicFile, PathWithoutAFileNameThrows) {
  // Appending an empty path leaves a trailing separator, so the path has no file name.
  EXPECT_THROW(write_file_atomically(folder_ / "", "x"), fs::filesystem_error);
  EXPECT_TRUE(entries().empty());
}

TEST_F(AtomicFile, FailedWriteKeepsTheOldFileAndRemovesTheTemporary) {
  // A file size limit makes write() fail with EFBIG after the temporary file exists.
  const fs::path target = folder_ / "hazard.json";
  write_file_atomically(target, "old contents");
  rlimit saved{};
  ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &saved));
  // By default SIGXFSZ ends the process, so it must be ignored before the limit drops; only then
  // does write() return an error.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit drops. The hard limit stays as saved, so the process may raise the soft
  // one again.
  small.rlim_cur = 4096;
  ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &small));
  int code = 0;
  try {
    write_file_atomically(target, std::string(100000, 'n'));
  } catch (const fs::filesystem_error& e) {
    code = e.code().value();
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  // The checks wait until the limit and the handler are restored. If nothing was thrown, code is
  // still 0 and this fails.
  EXPECT_EQ(EFBIG, code);
  EXPECT_EQ("old contents", read(target));
  EXPECT_EQ(std::vector<std::string>{"hazard.json"}, entries());
}

}  // namespace
}  // namespace velmora
