#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "velmora/release/evidence.hpp"

namespace velmora::test {

// Writes `text` to `path`, creating its folders.
inline void write_text(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A tree under `root` that holds every required evidence file, each with its own path as content.
inline void write_required_evidence(const std::filesystem::path& root) {
  for (std::string_view path : REQUIRED_EVIDENCE) write_text(root / path, path);
}

// A manifest with the given cases (a JSON array text).
inline std::string manifest_text(std::string_view cases) {
  return R"({"schema": "velmora.external-validation/1.0", "engine": "OpenQuake hazardlib", )"
         R"("engine_version": "3.21.0", "comparison_cases": )" +
         std::string(cases) + "}";
}

}  // namespace velmora::test
