#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_folder.hpp"

namespace velmora::test {

// A fresh folder per test, removed afterwards, with helpers to look at what an export left.
class PackageFolder : public TempFolderTest {
 protected:
  const std::filesystem::path& root() const { return folder_; }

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
};

}  // namespace velmora::test
