#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "velmora/core/uuid.hpp"

namespace velmora::test {

// A fresh folder per test, removed afterwards, with helpers to look at what an export left.
class PackageFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() / ("velmora-results-" + new_uuid_v4());
    std::filesystem::create_directory(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  const std::filesystem::path& root() const { return root_; }

  static std::string read(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  }

  static void write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  // Every entry below `folder`, relative with "/" separators, folders ending in "/", sorted.
  static std::vector<std::string> tree(const std::filesystem::path& folder) {
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      std::string name = entry.path().lexically_relative(folder).generic_string();
      if (entry.is_directory() && !entry.is_symlink()) name += '/';
      entries.push_back(name);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
  }

 private:
  std::filesystem::path root_;
};

}  // namespace velmora::test
