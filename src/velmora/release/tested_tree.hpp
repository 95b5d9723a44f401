#pragma once

// Which tree the release gate tested: its root, the commit its work tree was at and whether it held
// uncommitted changes, and the build folder its tests ran in.

#include <filesystem>
#include <optional>
#include <string>

#include "velmora/core/json_values.hpp"

namespace velmora {

struct TestedTree {
  // The tree's root, absolute and resolved.
  std::filesystem::path root;
  // The commit checked out (`git rev-parse HEAD`); absent when the root is not the top of a git work
  // tree with a commit, or git cannot tell.
  std::optional<std::string> commit;
  // Whether `git status --porcelain` listed anything; absent without a commit.
  std::optional<bool> uncommitted_changes;
  // The fresh folder the tree was configured, built and tested in; absent when no tests ran.
  std::optional<std::filesystem::path> build_directory;

  // {"build_directory", "commit", "root", "uncommitted_changes"}, null for what is absent.
  Json to_dict() const;
};

// Asks git (by the absolute path fixed when Velmora was configured, never searched for) which commit
// the tree at `root` is at. Never throws for a tree git cannot describe: its commit is then absent.
TestedTree describe_tested_tree(const std::filesystem::path& root);

}  // namespace velmora
