/*
 * Starts a program with its output joined to a pipe, drains that pipe, then reaps the child and
 * reports how it ended. Reading comes before waiting, and both work against one deadline fixed
 * just after the start. The parent must close its own write end before it reads, because the pipe
 * signals its end only when no process holds a write end. When the deadline cuts the run short, or
 * reading or waiting throws, the child's whole process group is killed and the child reaped.
 */
#include "velmora/release/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <thread>

extern char** environ;

namespace velmora {
namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(int error, const char* what) { throw std::system_error(error, std::generic_category(), what); }

// A file descriptor closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) noexcept : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const noexcept { return fd_; }
  // Storing -1 after the close makes a second call, or the destructor after an early reset, do
  // nothing, so a number the system has since reused is not closed by mistake.
  void reset() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// The spawn attributes and file actions of one child, released when they go out of scope.
class SpawnSetup {
 public:
  SpawnSetup(const std::filesystem::path& working_directory, int output_fd, bool capture_standard_error) {
    if (int error = posix_spawn_file_actions_init(&actions_)) fail(error, "cannot prepare the child process");
    if (int error = posix_spawnattr_init(&attributes_)) {
      posix_spawn_file_actions_destroy(&actions_);
      fail(error, "cannot prepare the child process");
    }
    // Its own process group, so that a time-out ends the child's children too.
    check(posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETPGROUP));
    // Group 0 means a new group whose id equals the child's own pid; run_child_process relies on
    // that when it signals -child.
    check(posix_spawnattr_setpgroup(&attributes_, 0));
    check(posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0));
    // The duplicate made here does not inherit close-on-exec, so standard output stays open in the
    // new program while the original pipe descriptors close.
    check(posix_spawn_file_actions_adddup2(&actions_, output_fd, STDOUT_FILENO));
    if (capture_standard_error) {
      check(posix_spawn_file_actions_adddup2(&actions_, output_fd, STDERR_FILENO));
    } else {
      check(posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0));
    }
    check(posix_spawn_file_actions_addchdir_np(&actions_, working_directory.c_str()));
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  const posix_spawn_file_actions_t* actions() const noexcept { return &actions_; }
  const posix_spawnattr_t* attributes() const noexcept { return &attributes_; }

 private:
  // These calls return their error code instead of setting errno, hence the code is passed on
  // directly.
  static void check(int error) {
    if (error) fail(error, "cannot prepare the child process");
  }
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

// The result is held between 0 and 60,000 ms: a negative value would make poll wait without end,
// and a long wait is cut into slices. With the default two hours (7,200,000 ms) one poll sleeps at
// most a minute and the caller loops.
int milliseconds_until(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

// Reads the child's output until the pipe closes or the deadline passes; false on the deadline.
bool read_output(int fd, Clock::time_point deadline, std::size_t limit, ChildProcessResult& result) {
  std::array<char, 65536> buffer;
  while (true) {
    pollfd ready{.fd = fd, .events = POLLIN, .revents = 0};
    const int count = ::poll(&ready, 1, milliseconds_until(deadline));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) fail(errno, "cannot read the child's output");
    if (count == 0) {
      // An empty poll may only mean that a slice ran out, so the clock decides whether the
      // deadline has really passed.
      if (Clock::now() >= deadline) return false;
      continue;
    }
    // Poll also wakes when the writers hang up, not just for data; the read then returns 0, which
    // is how the end is recognised.
    const ssize_t bytes = ::read(fd, buffer.data(), buffer.size());
    if (bytes < 0 && errno == EINTR) continue;
    if (bytes < 0) fail(errno, "cannot read the child's output");
    if (bytes == 0) return true;
    // The inner min keeps the unsigned subtraction from wrapping. With a limit of 100, 90 bytes
    // held and 30 read, room is 10: ten bytes are appended and the output is marked truncated.
    // Reading still goes on, since a child facing a full pipe would block.
    const std::size_t room = limit - std::min(limit, result.output.size());
    const std::size_t kept = std::min(room, static_cast<std::size_t>(bytes));
    result.output.append(buffer.data(), kept);
    if (kept < static_cast<std::size_t>(bytes)) result.output_truncated = true;
  }
}

// Waits for the child until the deadline; false when it is still running then.
bool wait_for_exit(pid_t child, Clock::time_point deadline, int& status) {
  while (true) {
    // WNOHANG returns 0 while the child runs. The check comes before the clock, so a child that
    // has already ended is reaped even when the deadline is past.
    const pid_t ended = ::waitpid(child, &status, WNOHANG);
    if (ended == child) return true;
    if (ended < 0 && errno != EINTR) fail(errno, "cannot wait for the child process");
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

ChildProcessResult run_child_process(const ChildProcessRequest& request) {
  if (request.arguments.empty() || !std::filesystem::path(request.arguments.front()).is_absolute()) {
    throw std::invalid_argument("The child process must be named by an absolute executable path.");
  }
  std::array<int, 2> pipe_fds{};
  // Close-on-exec is set as the pipe is created, so a program started from another thread at that
  // moment cannot inherit an end and hold the pipe open.
  if (::pipe2(pipe_fds.data(), O_CLOEXEC) != 0) fail(errno, "cannot create the child's output pipe");
  Descriptor read_end(pipe_fds[0]);
  Descriptor write_end(pipe_fds[1]);

  std::vector<char*> argv;
  // The pointers borrow from request.arguments, which outlives the spawn; the cast only satisfies
  // the signature. The null pointer added below ends the vector.
  for (const std::string& argument : request.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  pid_t child = 0;
  {
    const SpawnSetup setup(request.working_directory, write_end.get(), request.capture_standard_error);
    // posix_spawn, unlike posix_spawnp, never searches PATH for the executable.
    if (int error = ::posix_spawn(&child, argv.front(), setup.actions(), setup.attributes(), argv.data(), environ)) {
      fail(error, ("cannot start " + request.arguments.front()).c_str());
    }
  }
  // With this copy still open, read_output would never see the end of the pipe and every run would
  // last until its deadline.
  write_end.reset();

  ChildProcessResult result;
  const Clock::time_point deadline = Clock::now() + request.timeout;
  int status = 0;
  // Ends the child's whole process group and reaps the child, so that nothing outlives the run.
  const auto stop_child = [child, &status] {
    ::kill(-child, SIGKILL);
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  };
  bool finished = false;
  try {
    // The order matters: a child blocked on a full pipe cannot exit. Waiting is still needed
    // afterwards, because a child may close its output and keep running.
    finished = read_output(read_end.get(), deadline, request.max_output_bytes, result) &&
               wait_for_exit(child, deadline, status);
  } catch (...) {
    stop_child();
    throw;
  }
  if (!finished) {
    // Output read before the time-out stays in the result, while exit_status stays empty whatever
    // the reaped status says.
    stop_child();
    result.timed_out = true;
    return result;
  }
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  return result;
}

}  // namespace velmora
