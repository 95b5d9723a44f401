/*
 * Runs a step at each process and makes its success or failure known to the whole group. Results
 * travel to rank 0 behind a status byte, and rank 0's verdict travels back, so a process throws
 * only after both collective calls are done.
 */
#include "velmora/distributed/process_group.hpp"

#include <exception>
#include <sstream>

#include "velmora/core/error_report.hpp"

namespace velmora {
namespace {

// A step's message to rank 0: a status byte, then the step's bytes or the error report.
constexpr char STEP_DONE = 'D';
constexpr char STEP_FAILED = 'F';

}  // namespace

std::string failure_report(const std::exception_ptr& error) {
  std::ostringstream report;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& failure) {
    report_error(failure, report);
  } catch (...) {
    report << "Error: an unknown error stopped the calculation.\n";
  }
  return report.str();
}

#ifndef VELMORA_WITH_MPI
std::unique_ptr<ProcessGroup> join_process_group(int&, char**&) { return std::make_unique<SingleProcess>(); }
#endif

std::vector<std::string> gather_step(ProcessGroup& group, const std::function<std::string()>& step) {
  if (group.size() == 1) return {step()};

  std::exception_ptr own_error;
  std::string message(1, STEP_DONE);
  try {
    message += step();
  } catch (...) {
    own_error = std::current_exception();
    // Keeps the step's exception from skipping the gather below, which the other processes are
    // waiting in.
    message = STEP_FAILED + failure_report(own_error);
  }
  std::vector<std::string> messages = group.gather(message);

  // Rank 0 tells every process which rank failed first, or "" when none did.
  std::string failed_rank;
  // Only rank 0 has messages to scan; elsewhere the list is empty and the broadcast supplies the
  // answer. If ranks 1 and 3 fail, the scan stops at "1", and rank 0 throws messages[1] without
  // its status byte.
  for (std::size_t rank = 0; rank < messages.size() && failed_rank.empty(); ++rank) {
    if (messages[rank].front() == STEP_FAILED) failed_rank = std::to_string(rank);
  }
  failed_rank = group.broadcast(failed_rank);
  if (!failed_rank.empty()) {
    group.failed_together_ = true;
    if (!group.is_root()) throw FailedElsewhere();
    if (failed_rank == "0") std::rethrow_exception(own_error);
    throw RemoteFailure(messages[std::stoul(failed_rank)].substr(1));
  }
  for (std::string& bytes : messages) bytes.erase(0, 1);
  return messages;
}

}  // namespace velmora
