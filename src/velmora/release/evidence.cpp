/*
 * Decides which files of a tree may serve as evidence and records their digest and size. Each path
 * passes a textual check, is resolved through symbolic links against the resolved root, and must
 * end at a regular file. Listing the missing paths and collecting the records both rest on that
 * one resolution, so a path left out of one list appears in the other as long as the tree does not
 * change between the calls.
 */
#include "velmora/release/evidence.hpp"

#include <algorithm>
#include <system_error>

#include "velmora/core/read_file.hpp"
#include "velmora/core/sha256.hpp"

namespace velmora {
namespace {

constexpr std::size_t HASH_BLOCK_BYTES = 1048576;

// Compares whole path components, not characters: /srv/tree-old is not within /srv/tree, although
// the text begins alike. The root counts as within itself. Nothing is resolved here, so both paths
// must come in already resolved.
bool lies_within(const std::filesystem::path& path, const std::filesystem::path& root) {
  const auto [root_end, path_end] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return root_end == root.end();
}

}  // namespace

Json EvidenceFile::to_dict() const {
  Json record = Json::object();
  record["path"] = path;
  record["sha256"] = sha256;
  record["size_bytes"] = size_bytes;
  return record;
}

std::string sha256_file(const std::filesystem::path& path) {
  Sha256 digest;
  read_file_in_blocks(path, HASH_BLOCK_BYTES, [&digest](std::string_view block) { digest.update(block); });
  return digest.hex_digest();
}

std::optional<std::filesystem::path> place_within_root(const std::filesystem::path& root,
                                                       const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path resolved_root = std::filesystem::canonical(root, error);
  if (error) return std::nullopt;
  // weakly_canonical() follows every link on the existing part of the way, so a link that leaves the
  // root shows in the result; ".." parts of the rest are folded as written.
  const std::filesystem::path resolved =
      std::filesystem::weakly_canonical(path.is_absolute() ? path : resolved_root / path, error);
  // An absolute path is not joined to the root but must pass this same test. The error is looked
  // at first, as the resolved path means nothing after a failure.
  if (error || !lies_within(resolved, resolved_root)) return std::nullopt;
  return resolved;
}

std::optional<std::filesystem::path> resolve_evidence_file(const std::filesystem::path& root,
                                                           std::string_view relative_path) {
  const std::filesystem::path relative(relative_path);
  // Any ".." part is refused as written, even in a/../b, which would stay inside the root and
  // which place_within_root alone would accept.
  if (relative.empty() || relative.has_root_path() ||
      std::any_of(relative.begin(), relative.end(), [](const std::filesystem::path& part) { return part == ".."; })) {
    return std::nullopt;
  }
  std::optional<std::filesystem::path> resolved = place_within_root(root, relative);
  std::error_code error;
  // The overload with an error code answers false for a missing or unreadable place instead of
  // throwing.
  if (!resolved || !std::filesystem::is_regular_file(*resolved, error)) return std::nullopt;
  return resolved;
}

std::vector<std::string> verify_evidence_files(const std::filesystem::path& root,
                                               std::span<const std::string_view> relative_paths) {
  std::vector<std::string> missing;
  for (std::string_view path : relative_paths) {
    if (!resolve_evidence_file(root, path)) missing.emplace_back(path);
  }
  return missing;
}

std::vector<EvidenceFile> collect_evidence_files(const std::filesystem::path& root,
                                                 std::span<const std::string_view> relative_paths) {
  std::vector<EvidenceFile> files;
  for (std::string_view path : relative_paths) {
    const std::optional<std::filesystem::path> resolved = resolve_evidence_file(root, path);
    // Unresolved paths are skipped silently; a caller that needs to know of them asks
    // verify_evidence_files.
    if (!resolved) continue;
    // The record keeps the path as listed, while digest and size come from the resolved file.
    files.push_back({.path = std::string(path),
                     .sha256 = sha256_file(*resolved),
                     .size_bytes = std::filesystem::file_size(*resolved)});
  }
  return files;
}

}  // namespace velmora
