#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora {

// The processes that run one calculation together, numbered by rank from 0. Rank 0 collects the
// results and writes the output. A program started without a launcher is a group of one.
// Collective operations must be called by every process of the group in the same order.
class ProcessGroup {
 public:
  virtual ~ProcessGroup() = default;

  virtual int rank() const noexcept = 0;
  virtual int size() const noexcept = 0;
  bool is_root() const noexcept { return rank() == 0; }

  // Collective: every process's bytes at rank 0, in rank order; an empty list at the others.
  virtual std::vector<std::string> gather(const std::string& bytes) = 0;
  // Collective: rank 0's bytes at every process (the others' argument is not read).
  virtual std::string broadcast(const std::string& bytes) = 0;
  // Ends every process of the launch at once, for an error that the others cannot know of: they
  // may be waiting in a collective operation that this process will never join.
  virtual void abort() noexcept = 0;

  // True once gather_step has ended every process with a failure, so that none waits for another.
  bool failed_together() const noexcept { return failed_together_; }

 private:
  friend std::vector<std::string> gather_step(ProcessGroup&, const std::function<std::string()>&);
  bool failed_together_ = false;
};

// One process alone.
class SingleProcess final : public ProcessGroup {
 public:
  int rank() const noexcept override { return 0; }
  int size() const noexcept override { return 1; }
  std::vector<std::string> gather(const std::string& bytes) override { return {bytes}; }
  std::string broadcast(const std::string& bytes) override { return bytes; }
  void abort() noexcept override {}
};

// The group this program runs in: all processes of the launch when started under `mpirun` (and
// built with MPI), else a group of one. Create it once, at the start of main, and keep it until
// the end: it starts and ends the message-passing library.
std::unique_ptr<ProcessGroup> join_process_group(int& argc, char**& argv);

// Thrown at every rank but 0 when a step failed at some process: rank 0 reports the failure, the
// others end silently with status 1.
class FailedElsewhere : public std::runtime_error {
 public:
  FailedElsewhere() : std::runtime_error("The calculation failed at another process.") {}
};

// Thrown at rank 0 for the failure of another process. what() is that process's error report,
// whole lines as report_error writes them ("{kind}: {message}" and any causes).
class RemoteFailure : public std::runtime_error {
 public:
  explicit RemoteFailure(const std::string& report) : std::runtime_error(report) {}
};

// The error report of a failure as report_error writes it, for another process to print.
std::string failure_report(const std::exception_ptr& error);

// Runs `step` at every process and gathers its bytes at rank 0, in rank order (an empty list at
// the others). When a step fails anywhere, every process throws once all have run it, so no
// process is left waiting: rank 0 throws the failure of the lowest failing rank (its own error
// unchanged when that is rank 0, else RemoteFailure), the others FailedElsewhere. In a group of
// one the step's error passes unchanged.
std::vector<std::string> gather_step(ProcessGroup& group, const std::function<std::string()>& step);

}  // namespace velmora
