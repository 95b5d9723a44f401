/*
 * Configures, builds and tests a source tree in a temporary folder and condenses the result into a
 * list of failure lines. run_automated_checks creates the folder, asks make_steps for the commands
 * and runs them in order, since each step relies on what the one before left in the folder. Each
 * result goes to the observer and then to failures_of, which prefers the test names read from
 * CTest's summary over a general reason. An empty failure list means that the checks passed, so
 * each way of failing has to add a line.
 */
#include "velmora/release/automated_checks.hpp"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>
#include <regex>
#include <system_error>
#include <thread>

#include "velmora/core/format.hpp"

namespace velmora {
namespace {

using namespace std::chrono_literals;

// Each limit applies to one step, not to the whole run. They also appear in seconds in the failure
// text, so 30min is reported as 1800 s.
constexpr std::chrono::milliseconds CONFIGURE_TIME_LIMIT = 30min;
constexpr std::chrono::milliseconds BUILD_TIME_LIMIT = 4h;
constexpr std::chrono::milliseconds TEST_TIME_LIMIT = 2h;

// This build's value of a CMake option, as the configure step passes it on.
std::string option(const char* name, bool on) { return std::string("-D") + name + "=" + (on ? "ON" : "OFF"); }

// A folder of its own under the system's temporary folder, removed with everything in it when the
// object goes: the build of the tree under review never mixes with another, nor outlives the run.
class FreshBuildFolder {
 public:
  FreshBuildFolder() {
    // mkdtemp needs the six X at the very end and overwrites them in place with a unique suffix,
    // so the name is a modifiable string and is stored only after the call.
    std::string name = (std::filesystem::temp_directory_path() / "velmora-release-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) {
      throw std::filesystem::filesystem_error("cannot create the build folder", name,
                                              std::error_code(errno, std::generic_category()));
    }
    path_ = name;
  }
  ~FreshBuildFolder() {
    // The error_code overload keeps the destructor from throwing on a file-system error; a folder
    // that cannot be removed is left behind silently.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would delete the folder while the other object still uses it.
  FreshBuildFolder(const FreshBuildFolder&) = delete;
  FreshBuildFolder& operator=(const FreshBuildFolder&) = delete;

  const std::filesystem::path& path() const noexcept { return path_; }

 private:
  std::filesystem::path path_;
};

std::string step_failure(const AutomatedCheckStep& step, const std::string& what) {
  return "failed step: " + step.name + " (" + what + ")";
}

// Why a step that ran did not pass, or nothing when it passed.
std::vector<std::string> failures_of(const AutomatedCheckStep& step, const ChildProcessResult& result) {
  if (result.succeeded()) return {};
  // The time limit is tested before the output is read, so a test run that was stopped is reported
  // as such and not by a partial list of tests.
  if (result.timed_out) {
    return {step_failure(
        step, "stopped after " + format_general(std::chrono::duration<double>(step.command.timeout).count()) + " s")};
  }
  // The summary is looked for in the output of whichever step failed. When it lists tests, their
  // names replace the exit status, which would only say that something failed.
  std::vector<std::string> tests = failed_ctest_tests(result.output);
  if (!tests.empty()) {
    for (std::string& test : tests) test = "failed test: " + test;
    return tests;
  }
  // Without a timeout, a missing exit status means that a signal ended the process; this has to be
  // tested before the value is read below.
  if (!result.exit_status) return {step_failure(step, "ended by a signal")};
  return {step_failure(step, "exit status " + std::to_string(*result.exit_status))};
}

}  // namespace

std::vector<AutomatedCheckStep> automated_check_steps(const std::filesystem::path& root,
                                                      const std::filesystem::path& build_directory) {
  const std::string build = build_directory.string();
  // The VELMORA_ macros used here are fixed when this program is compiled, so the tree is checked
  // with the settings of the running build.
  const std::string build_type = VELMORA_GATE_BUILD_TYPE;
  std::vector<std::string> configure{VELMORA_CMAKE_COMMAND,
                                     "-S",
                                     root.string(),
                                     "-B",
                                     build,
                                     "-G",
                                     VELMORA_CMAKE_GENERATOR,
                                     std::string("-DCMAKE_MAKE_PROGRAM=") + VELMORA_MAKE_PROGRAM,
                                     std::string("-DCMAKE_CXX_COMPILER=") + VELMORA_CXX_COMPILER,
                                     "-DCMAKE_BUILD_TYPE=" + build_type,
                                     option("VELMORA_SANITIZE", VELMORA_GATE_SANITIZE),
                                     option("VELMORA_TSAN", VELMORA_GATE_TSAN),
                                     option("VELMORA_GUI", VELMORA_GATE_GUI),
                                     option("VELMORA_MPI", VELMORA_GATE_MPI),
                                     option("BUILD_SHARED_LIBS", VELMORA_GATE_SHARED_LIBS),
                                     option("CMAKE_UNITY_BUILD", VELMORA_GATE_UNITY_BUILD),
                                     "-DVELMORA_BENCH=OFF"};
  // A unity build keeps the size of its units (CMake's default where this build left it unset).
  if (const std::string batch = VELMORA_GATE_UNITY_BATCH_SIZE; !batch.empty()) {
    configure.push_back("-DCMAKE_UNITY_BUILD_BATCH_SIZE=" + batch);
  }
  std::vector<std::string> compile{VELMORA_CMAKE_COMMAND, "--build", build};
  // hardware_concurrency may return 0 when the number is unknown; the maximum then asks for one
  // job.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::string> test{VELMORA_CTEST_COMMAND, "--test-dir",       build,
                                "--output-on-failure", "--no-tests=error", "--parallel",
                                std::to_string(cores)};
  // A generator with several configurations builds and tests the one this build has.
  if (!build_type.empty()) {
    compile.insert(compile.end(), {"--config", build_type});
    test.insert(test.end(), {"--build-config", build_type});
  }
  // The order is the order of execution. Each step starts in the build folder, which therefore has
  // to exist before the first one runs.
  return {
      {.name = "configure",
       .command = {.arguments = std::move(configure),
                   .working_directory = build_directory,
                   .timeout = CONFIGURE_TIME_LIMIT}},
      {.name = "build",
       .command = {.arguments = std::move(compile), .working_directory = build_directory, .timeout = BUILD_TIME_LIMIT}},
      {.name = "test",
       .command = {.arguments = std::move(test), .working_directory = build_directory, .timeout = TEST_TIME_LIMIT}},
  };
}

AutomatedCheckOutcome run_automated_checks(const std::filesystem::path& root, const AutomatedCheckSteps& make_steps,
                                           const AutomatedCheckObserver& observe) {
  // Declared first so that the folder outlives the steps and the observer calls; it is removed on
  // return and also when an exception leaves the function.
  const FreshBuildFolder folder;
  AutomatedCheckOutcome outcome{.build_directory = folder.path()};
  const std::vector<AutomatedCheckStep> steps = make_steps(root, folder.path());
  // Without this line an empty list would skip the loop, leave no failures and count as a pass.
  if (steps.empty()) outcome.failures.emplace_back("failed step: none (no automated checks were given)");
  for (const AutomatedCheckStep& step : steps) {
    ChildProcessResult result;
    try {
      result = run_child_process(step.command);
    } catch (const std::exception& error) {
      // A step that could not start has no result, so the observer is not told about it.
      // Exceptions from the observer itself are outside this try block and reach the caller.
      outcome.failures.push_back(step_failure(step, std::string("could not start: ") + error.what()));
      break;
    }
    if (observe) observe(step, result);
    // Assigning loses nothing, because the loop gets here only while the list is still empty.
    outcome.failures = failures_of(step, result);
    if (!outcome.passed()) break;
  }
  return outcome;
}

std::vector<std::string> failed_ctest_tests(std::string_view output) {
  // "  2 - NAME (STATUS)", perhaps followed by the test's labels.
  static const std::regex listed(R"(^\s*\d+ - (.+) \(([^()]+)\)(\s.*)?$)");
  std::vector<std::string> tests;
  constexpr std::string_view HEADING = "The following tests FAILED:";
  // The last heading counts, since the output of a test shown earlier may contain the same words.
  const std::size_t heading = output.rfind(HEADING);
  if (heading == std::string_view::npos) return tests;
  // `start` is the position of the line break before the line to read. A heading with no line
  // break after it gives npos, and the list stays empty.
  std::size_t start = output.find('\n', heading);
  while (start != std::string_view::npos) {
    const std::size_t end = output.find('\n', start + 1);
    // On the last line `end` is npos, which as a length means the rest of the text.
    std::string line(output.substr(start + 1, end == std::string_view::npos ? end : end - start - 1));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::smatch match;
    // The first line that does not fit ends the list, so later output is not taken for tests. The
    // name part is greedy and may hold parentheses: "  2 - curve (fast) (Failed)" gives the name
    // "curve (fast)" and the status "Failed".
    if (!std::regex_match(line, match, listed)) break;
    tests.push_back(match[1].str() + " (" + match[2].str() + ")");
    start = end;
  }
  return tests;
}

}  // namespace velmora
