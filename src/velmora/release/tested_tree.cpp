#include "velmora/release/tested_tree.hpp"

#include <chrono>
#include <exception>
#include <string_view>
#include <system_error>
#include <vector>

#include "velmora/release/child_process.hpp"

namespace velmora {
namespace {

// Standard output of a git command in the tree, or nothing when it fails. Standard error is left out
// so that a warning never reads as an answer; an optional lock is never taken, and a file-system
// monitor the tree's configuration names is never started.
std::optional<std::string> ask_git(const std::filesystem::path& root, std::vector<std::string> arguments) {
  std::vector<std::string> command{VELMORA_GIT_COMMAND, "--no-optional-locks", "-c", "core.fsmonitor=false", "-C",
                                   root.string()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  try {
    ChildProcessResult result = run_child_process({.arguments = std::move(command),
                                                   .working_directory = root,
                                                   .timeout = std::chrono::minutes(5),
                                                   .capture_standard_error = false});
    if (!result.succeeded() || result.output_truncated) return std::nullopt;
    return std::move(result.output);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool is_commit_id(std::string_view text) {
  return (text.size() == 40 || text.size() == 64) &&
         text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

bool same_place(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace

Json TestedTree::to_dict() const {
  Json record = Json::object();
  record["build_directory"] = build_directory ? Json(build_directory->string()) : Json(nullptr);
  record["commit"] = commit ? Json(*commit) : Json(nullptr);
  record["root"] = root.string();
  record["uncommitted_changes"] = uncommitted_changes ? Json(*uncommitted_changes) : Json(nullptr);
  return record;
}

TestedTree describe_tested_tree(const std::filesystem::path& root) {
  TestedTree tree{.root = root};
  // The top of the work tree and its commit, one per line; a root inside some other checkout is not
  // that checkout's tree.
  const std::optional<std::string> answer = ask_git(root, {"rev-parse", "--show-toplevel", "--verify", "HEAD"});
  if (!answer) return tree;
  const std::size_t line_end = answer->find('\n');
  if (line_end == std::string::npos) return tree;
  const std::string top = answer->substr(0, line_end);
  std::string commit = answer->substr(line_end + 1);
  while (!commit.empty() && commit.back() == '\n') commit.pop_back();
  if (!is_commit_id(commit) || !same_place(top, root)) return tree;
  const std::optional<std::string> changes = ask_git(root, {"status", "--porcelain"});
  if (!changes) return tree;
  tree.commit = std::move(commit);
  tree.uncommitted_changes = !changes->empty();
  return tree;
}

}  // namespace velmora
