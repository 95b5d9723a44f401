/*
 * Writes timed progress lines to an optional stream, flushing after each so that a line shows
 * while the work goes on. Times come from the steady clock, which changes to the system time do
 * not disturb.
 */
#include "velmora/jobs/progress.hpp"

#include <cmath>
#include <string>

#include "velmora/core/format.hpp"

namespace velmora {
namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Whole seconds.
std::string seconds_text(double seconds) { return format_fixed(std::round(seconds), 0) + " s"; }

}  // namespace

ProgressReport::ProgressReport(std::ostream* stream)
    : stream_(stream), run_started_(std::chrono::steady_clock::now()) {}

void ProgressReport::note(std::string_view text) {
  if (stream_ == nullptr) return;
  *stream_ << text << " (elapsed " << seconds_text(seconds_since(run_started_)) << ")\n" << std::flush;
}

void ProgressReport::sites_done(std::string_view task, std::size_t done, std::size_t total,
                                std::chrono::steady_clock::time_point started) {
  if (stream_ == nullptr) return;
  const double task_seconds = seconds_since(started);
  // Assumes that the remaining sites take as long on average: 30 of 120 done in 60 s leaves 60 *
  // 90 / 30 = 180 s. Before the first site there is no rate, so 0 is shown. `done` must not exceed
  // `total`, as the unsigned difference would wrap.
  const double left = done == 0 ? 0.0 : task_seconds * static_cast<double>(total - done) / static_cast<double>(done);
  *stream_ << task << ": " << done << " of " << total << " sites done (elapsed "
           << seconds_text(seconds_since(run_started_)) << ", about " << seconds_text(left) << " left)\n"
           << std::flush;
}

}  // namespace velmora
