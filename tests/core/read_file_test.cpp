/*
 * Checks that read_file returns a regular file's whole content, follows links, and refuses other
 * kinds of file without blocking. Each case creates its files in the fixture's folder; reads that
 * might hang go through a helper with a time limit.
 */
#include "velmora/core/read_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "support/expect_error.hpp"
#include "support/temp_folder.hpp"

namespace velmora {
namespace read_file_cases {

namespace fs = std::filesystem;
using ReadFileTest = test::TempFolderTest;

// Reads on a thread, so that a read that blocks ends the test program instead of hanging it.
std::string read_within_seconds(const fs::path& path) {
  // The future's destructor would wait for a blocked read, so a timeout has to leave through
  // quick_exit, which runs no destructors. When the read finishes in time, get() rethrows its
  // exception for the caller to match.
  auto reading = std::async(std::launch::async, [path] { return read_file(path); });
  if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "reading " << path << " blocked";
    std::quick_exit(1);
  }
  return reading.get();
}

TEST_F(ReadFileTest, RefusesWhatIsNotARegularFileAtOnce) {
  const fs::path fifo = folder_ / "job.json";
  // Nobody opens the FIFO for writing, so a plain blocking open for reading would wait forever.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path link = folder_ / "link.json";
  fs::create_symlink(fifo, link);
  for (const fs::path& path : {fifo, link, fs::path("/dev/zero")}) {
    SCOPED_TRACE(path);
    EXPECT_THAT([&] { read_within_seconds(path); },
                test::throws_validation_error("\"" + path.string() + "\" is not a regular file."));
  }
}

TEST_F(ReadFileTest, ReadsRegularFilesThroughLinksAndKeepsTheFileErrors) {
  const std::string content = std::string(70000, 'x') + "end";  // more than one block
  std::ofstream(folder_ / "project.json", std::ios::binary) << content;
  fs::create_symlink(folder_ / "project.json", folder_ / "link.json");
  EXPECT_EQ(read_file(folder_ / "link.json"), content);
  EXPECT_THROW(read_file(folder_ / "missing.json"), fs::filesystem_error);
  EXPECT_THROW(read_file(folder_), fs::filesystem_error);
}

}  // namespace read_file_cases
}  // namespace velmora
