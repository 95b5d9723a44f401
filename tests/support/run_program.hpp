#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace velmora::test {

struct ProgramOutcome {
  int status;  // -1 when the program did not exit normally
  std::string out;
  std::string err;
};

struct RunOptions {
  // Standard input is read from this file when one is given.
  std::filesystem::path in_file;
  // Standard output goes to this file when one is given (such as /dev/full), and is not captured.
  std::filesystem::path out_file;
  // When not 0, this signal is sent to the program `interrupt_after` its start, or, when
  // `interrupt_when_err_has` is not empty, once its standard error holds that text (so that a slow
  // start cannot take the signal before the program is ready for it).
  int interrupt = 0;
  std::chrono::milliseconds interrupt_after{0};
  std::string interrupt_when_err_has;
};

// Runs a program with a fixed argument vector (no shell), its output captured in files of `folder`
// (removed afterwards).
inline ProgramOutcome run_program(const std::string& program, const std::vector<std::string>& arguments,
                                  const std::filesystem::path& folder, const RunOptions& options = {}) {
  const bool capture_out = options.out_file.empty();
  const std::filesystem::path out_file = capture_out ? folder / "stdout.txt" : options.out_file;
  const std::filesystem::path err_file = folder / "stderr.txt";
  std::vector<std::string> texts{program};
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!options.in_file.empty()) posix_spawn_file_actions_addopen(&actions, 0, options.in_file.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + program);
  int wait_status = 0;
  bool ended = false;
  if (options.interrupt != 0) {
    std::this_thread::sleep_for(options.interrupt_after);
    const auto err_has = [&] {
      std::ifstream in(err_file, std::ios::binary);
      const std::string text(std::istreambuf_iterator<char>(in), {});
      return text.find(options.interrupt_when_err_has) != std::string::npos;
    };
    while (!err_has() && !(ended = waitpid(child, &wait_status, WNOHANG) == child)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!ended) kill(child, options.interrupt);
  }
  if (!ended) waitpid(child, &wait_status, 0);
  const auto read = [](const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  ProgramOutcome outcome{WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1,
                         capture_out ? read(out_file) : std::string(), read(err_file)};
  if (capture_out) std::filesystem::remove(out_file);
  std::filesystem::remove(err_file);
  return outcome;
}

}  // namespace velmora::test
