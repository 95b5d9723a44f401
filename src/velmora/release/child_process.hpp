#pragma once

// Runs a program as a child process without a shell: a fixed argument vector, the executable named
// by an absolute path (never searched for), standard output and standard error captured together.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct ChildProcessRequest {
  // argv[0] is the executable's absolute path; the arguments are passed as they are.
  std::vector<std::string> arguments;
  std::filesystem::path working_directory;
  // The child and everything it started are killed when it runs longer.
  std::chrono::milliseconds timeout{std::chrono::hours(2)};
  // Output beyond this many bytes is read and dropped, so a chatty child cannot exhaust memory.
  std::size_t max_output_bytes = std::size_t{16} * 1024 * 1024;
  // False sends standard error to /dev/null, for a child whose standard output alone is read.
  bool capture_standard_error = true;
};

struct ChildProcessResult {
  // The exit status when the child ended by itself; absent when a signal ended it.
  std::optional<int> exit_status;
  bool timed_out = false;
  // Standard output and standard error interleaved as written (standard output alone when standard
  // error is not captured), up to the byte limit.
  std::string output;
  bool output_truncated = false;

  bool succeeded() const noexcept { return !timed_out && exit_status == 0; }
};

// Runs the child to its end or its time-out. Throws std::invalid_argument for an empty argument
// vector or an executable path that is not absolute, and std::system_error when the child cannot be
// started (missing executable, working directory not found).
ChildProcessResult run_child_process(const ChildProcessRequest& request);

}  // namespace velmora
