#pragma once

// Evidence files of a release: files of the source tree recorded with their SHA-256 digest and
// size. An evidence path names a file under the tree's root; it never reaches outside it.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/core/json_values.hpp"

namespace velmora {

// The files a release must carry, relative to the tree's root, in the order they are reported.
inline constexpr std::array<std::string_view, 9> REQUIRED_EVIDENCE{
    "validation_data/golden_reference_v0280.json",    "validation_reports/GoldenReferenceRegression.md",
    "validation_reports/KayabaliBeyaz2011Revised.md", "validation_reports/GulkanKalkan2002.md",
    "validation_reports/AkkarCagnan2010.md",          "validation_reports/HazardIntegrationEngine.md",
    "validation_reports/NamedFaultSource.md",         "validation_reports/AreaSourceAnnulus.md",
    "validation_reports/OutputManagerContract.md",
};

// One recorded file: its relative path as listed, its digest (64 lower-case hexadecimal digits)
// and its size in bytes.
struct EvidenceFile {
  std::string path;
  std::string sha256;
  std::uintmax_t size_bytes;

  // {"path", "sha256", "size_bytes"}.
  Json to_dict() const;
};

// The SHA-256 digest of a file's bytes, read in blocks of 1 MiB, as lower-case hexadecimal.
// Throws std::filesystem::filesystem_error when the file cannot be read.
std::string sha256_file(const std::filesystem::path& path);

// The one rule for every path the gate reads or writes in a tree: where `path` (relative to `root`
// unless absolute) leads once every symbolic link on its way is followed, or nothing when that place
// lies outside the resolved root (or the root cannot be resolved). The place need not exist: the
// existing part of the path is resolved, the rest is taken as written.
std::optional<std::filesystem::path> place_within_root(const std::filesystem::path& root,
                                                       const std::filesystem::path& path);

// Where an evidence path leads under `root`: the resolved regular file, or nothing when the path is
// empty, absolute, holds a ".." part, does not exist, is not a regular file, or resolves (through a
// symbolic link anywhere on its way) to a place outside the resolved root.
std::optional<std::filesystem::path> resolve_evidence_file(const std::filesystem::path& root,
                                                           std::string_view relative_path);

// The paths that do not lead to a regular file under the root, in the given order.
std::vector<std::string> verify_evidence_files(const std::filesystem::path& root,
                                               std::span<const std::string_view> relative_paths);

// One record per path that leads to a regular file under the root, in the given order.
std::vector<EvidenceFile> collect_evidence_files(const std::filesystem::path& root,
                                                 std::span<const std::string_view> relative_paths);

}  // namespace velmora
