#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string_view>

namespace velmora {

// Progress lines of a long run on one stream, or nothing when it has none: a note per step, and
// for the sites of a map how many are done of the total with the time elapsed since the run
// started and an estimate of the time left for that map. Lines are whole and end with a line feed,
// so they read the same on a terminal and in a log.
class ProgressReport {
 public:
  // Silent when `stream` is null.
  explicit ProgressReport(std::ostream* stream);

  bool enabled() const noexcept { return stream_ != nullptr; }
  void note(std::string_view text);
  // `started` is when the task (a map) began, so its rate alone gives the time left.
  void sites_done(std::string_view task, std::size_t done, std::size_t total,
                  std::chrono::steady_clock::time_point started);

 private:
  std::ostream* stream_;
  std::chrono::steady_clock::time_point run_started_;
};

}  // namespace velmora
