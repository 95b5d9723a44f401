#pragma once

// The automated checks of a tree: configure it in a fresh build folder with the options of this
// build of Velmora, build it and run its tests. The steps are data, so that tests of the gate can
// replace them.

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/release/child_process.hpp"

namespace velmora {

// One step: the name reports give it, and the program it runs.
struct AutomatedCheckStep {
  std::string name;
  ChildProcessRequest command;
};

// The steps for the tree at `root` built in `build_directory`, each run in the build folder:
//   configure  cmake -S ROOT -B BUILD with this build's generator, build tool, C++ compiler, build
//              type, sanitizer, desktop, MPI and shared-library options, benchmarks off;
//   build      cmake --build BUILD;
//   test       ctest --test-dir BUILD --output-on-failure --no-tests=error, in parallel.
// Every program is named by the absolute path fixed when this Velmora was configured: nothing of the
// tree under review, nor the search path, chooses what runs. Each step has its own time limit
// (configure 30 minutes, build 4 hours, test 2 hours) and a bounded output.
std::vector<AutomatedCheckStep> automated_check_steps(const std::filesystem::path& root,
                                                      const std::filesystem::path& build_directory);

// Makes the steps for a root and a build folder; automated_check_steps unless a test replaces it.
using AutomatedCheckSteps = std::function<std::vector<AutomatedCheckStep>(
    const std::filesystem::path& root, const std::filesystem::path& build_directory)>;

// Sees every step that ran, with its result, as it ends.
using AutomatedCheckObserver = std::function<void(const AutomatedCheckStep&, const ChildProcessResult&)>;

struct AutomatedCheckOutcome {
  // The fresh build folder the steps ran in; removed by the time the outcome is returned.
  std::filesystem::path build_directory;
  // Why the checks did not pass, in the order found: "failed test: NAME (STATUS)" for each test CTest
  // lists as failed, else "failed step: NAME (...)" for the step that failed.
  std::vector<std::string> failures;

  bool passed() const noexcept { return failures.empty(); }
};

// Creates a fresh folder under the system's temporary folder, runs the steps `make_steps` gives for
// it in order until one fails, and removes the folder again. A step fails when it cannot start, ends
// with a status other than 0 or by a signal, or runs out of time. No steps at all is a failure too.
// Throws std::filesystem::filesystem_error when the build folder cannot be created.
AutomatedCheckOutcome run_automated_checks(const std::filesystem::path& root, const AutomatedCheckSteps& make_steps,
                                           const AutomatedCheckObserver& observe);

// The tests CTest's summary ("The following tests FAILED:") lists, as "NAME (STATUS)" in its order.
std::vector<std::string> failed_ctest_tests(std::string_view output);

}  // namespace velmora
