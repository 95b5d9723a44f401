/*
 * Drives one run of the program from arguments to exit status. It picks the output streams by
 * rank, parses the arguments, loads the job and hands it to run_job, then turns exceptions into
 * messages and a status. Loading goes through a group step, and run_job receives the same group,
 * so the processes must reach these calls together.
 */
#include "velmora/jobs/run_command_line.hpp"

#include <exception>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "velmora/core/command_arguments.hpp"
#include "velmora/core/error_report.hpp"
#include "velmora/core/hazard/thread_limit.hpp"
#include "velmora/jobs/job_runner.hpp"

namespace velmora {
namespace {

constexpr std::string_view PROGRAM = "velmora-run";
constexpr std::string_view USAGE =
    "usage: velmora-run [-h] [--threads THREADS] [--progress {auto,always,never}] job_file output_directory";

std::string help_text() {
  return std::string(USAGE) +
         "\n\n"
         "Run every calculation of a Velmora job file.\n"
         "\n"
         "positional arguments:\n"
         "  job_file              path of the job JSON file\n"
         "  output_directory      directory of the job's output; must be absent or empty\n"
         "\n"
         "options:\n"
         "  -h, --help            show this help message and exit\n"
         "  --threads THREADS     number of threads, 1 to " +
         std::to_string(MAX_THREAD_LIMIT) +
         " (default: all cores)\n"
         "  --progress {auto,always,never}\n"
         "                        progress lines on standard error (default: auto, when it is a terminal)\n";
}

struct Arguments {
  std::string job_file;
  std::string output_directory;
  std::optional<int> threads;
  std::string progress = "auto";
};

// Parsing writes straight into the fields of `arguments`, which must therefore outlive the parse.
// The thread bound is the constant that the help text prints, so the two agree.
void define_arguments(CommandArguments& command, Arguments& arguments) {
  command.help_flag();
  command.option("job_file", arguments.job_file).required();
  command.option("output_directory", arguments.output_directory).required();
  command.option("--threads", arguments.threads).within(1, MAX_THREAD_LIMIT);
  command.option("--progress", arguments.progress).one_of({"auto", "always", "never"});
}

}  // namespace

int run_velmora_run_cli(int argc, const char* const* argv, std::ostream& shown_out, std::ostream& shown_err,
                        bool err_is_terminal, ProcessGroup* processes) {
  // Stands in for a missing group, so the code below needs no null checks. It is declared here
  // because `group` may refer to it until the function returns.
  SingleProcess alone;
  ProcessGroup& group = processes != nullptr ? *processes : alone;
  // The other ranks print nothing: their messages would repeat rank 0's.
  std::ostringstream unshown;
  std::ostream& out = group.is_root() ? shown_out : unshown;
  std::ostream& err = group.is_root() ? shown_err : unshown;
  CommandArguments command{"Run every calculation of a Velmora job file.", std::string(PROGRAM)};
  Arguments arguments;
  define_arguments(command, arguments);
  // Help and usage errors return before any group step. The processes have the same arguments, so
  // they all leave here together and none is left waiting.
  switch (command.parse(argc, argv)) {
    case ArgumentsOutcome::RUN:
      break;
    case ArgumentsOutcome::HELP:
    case ArgumentsOutcome::HELP_ALL:
      out << help_text();
      return 0;
    case ArgumentsOutcome::REFUSED:
      err << USAGE << '\n' << PROGRAM << ": error: " << command.error() << '\n';
      return 2;
  }

  const bool show_progress = arguments.progress == "always" || (arguments.progress == "auto" && err_is_terminal);
  // On ranks other than 0, `err` is the unshown buffer, so progress enabled there stays invisible.
  ProgressReport progress(show_progress ? &err : nullptr);
  try {
    std::optional<Job> job;
    // The job is kept through the captured variable; the empty string means that the step has no
    // text to pass on.
    gather_step(group, [&] {
      job = load_job_file(arguments.job_file);
      return std::string();
    });
    // run_job is called once, before the first turn of the loop, so warnings follow the whole run
    // and none appear if it throws.
    for (const std::string& warning :
         run_job(*job, arguments.output_directory,
                 {.max_threads = arguments.threads, .progress = &progress, .processes = &group})) {
      err << warning << '\n';
    }
  } catch (const RemoteFailure& error) {
    err << error.what();
    return 1;
  } catch (const std::exception& error) {
    // This goes to the real stream even on a rank that is otherwise silent, because no shared step
    // has carried the error to rank 0.
    if (group.size() > 1 && !group.failed_together()) {
      // A failure outside the shared steps: the other processes would wait for this one forever.
      report_error(error, shown_err);
      group.abort();
    }
    report_error(error, err);
    return 1;
  }
  return 0;
}

}  // namespace velmora
