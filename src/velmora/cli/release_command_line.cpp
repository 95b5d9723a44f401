/*
 * Runs one evaluation of the release gate from parsed arguments to exit status. The root and the
 * output path are checked first, then the tree is described, and only then do the automated checks
 * run, unless skipped. The checks' build directory joins the tree's description, and their
 * failures move into the gate's input. A usage error returns before any of this, while an
 * exception from a step becomes one line on `err`.
 */
#include "velmora/cli/release_command_line.hpp"

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/core/command_arguments.hpp"
#include "velmora/release/release_gate.hpp"
#include "velmora/release/tested_tree.hpp"

namespace velmora {
namespace {

constexpr std::string_view PROGRAM = "velmora-release";
constexpr std::string_view DESCRIPTION = "Evaluate the Velmora release-candidate gate.";
constexpr std::string_view USAGE =
    "usage: velmora-release [-h] [--root ROOT] [--output OUTPUT] [--external-manifest EXTERNAL_MANIFEST] "
    "[--skip-tests]";

// The initial values are the defaults: an option that is not given leaves its member alone, so
// `root` stays the current folder and `external_manifest` stays empty.
struct Arguments {
  std::string root = ".";
  std::string output{DEFAULT_READINESS_OUTPUT};
  std::optional<std::string> external_manifest;
  bool skip_tests = false;
};

void define_arguments(CommandArguments& command, Arguments& arguments) {
  command.help_flag("Show this help message and exit.");
  command.option("--root", arguments.root, "Repository root.");
  command.option("--output", arguments.output, "Readiness document, relative to the root unless absolute.");
  command.option("--external-manifest", arguments.external_manifest,
                 "Path to a velmora.external-validation/1.0 JSON manifest. A Boolean override is intentionally "
                 "unsupported.");
  command.flag("--skip-tests", arguments.skip_tests,
               "Do not configure, build and test the tree; the core regression check then fails and the gate is "
               "blocked.");
}

// Echoes each step's output as it ends, and says when the output was cut.
AutomatedCheckObserver echo_to(std::ostream& out, std::ostream& err) {
  // Both streams are captured by reference, so the observer must not outlive them.
  return [&out, &err](const AutomatedCheckStep& step, const ChildProcessResult& result) {
    out << result.output;
    if (result.output_truncated) {
      err << PROGRAM << ": the output of the " << step.name << " step was cut at its size limit.\n";
    }
  };
}

}  // namespace

int run_release_cli(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                    const AutomatedCheckSteps& automated_checks) {
  CommandArguments command{std::string(DESCRIPTION), std::string(PROGRAM)};
  Arguments arguments;
  define_arguments(command, arguments);
  switch (const ArgumentsOutcome outcome = command.parse(argc, argv)) {
    case ArgumentsOutcome::RUN:
      break;
    case ArgumentsOutcome::HELP:
    case ArgumentsOutcome::HELP_ALL:
      out << command.help(outcome);
      return 0;
    case ArgumentsOutcome::REFUSED:
      err << USAGE << '\n' << PROGRAM << ": error: " << command.error() << '\n';
      return 2;
  }

  try {
    // A relative root is resolved against the current folder. weakly_canonical accepts a path that
    // does not exist, which leaves the test below to report a missing root in its own words.
    const std::filesystem::path root = std::filesystem::weakly_canonical(std::filesystem::absolute(arguments.root));
    if (!std::filesystem::is_directory(root)) {
      err << "Error: The repository root " << root.string() << " is not a folder.\n";
      return 1;
    }
    // Refused before the tree's build runs, not after it.
    readiness_document_path(root, arguments.output);
    TestedTree tree = describe_tested_tree(root);
    bool checks_passed = false;
    // This is the outcome for --skip-tests: `checks_passed` stays false and this one reason goes
    // to the gate. A real run replaces both.
    std::vector<std::string> failures{"skipped: automated checks (--skip-tests)"};
    if (!arguments.skip_tests) {
      AutomatedCheckOutcome checks = run_automated_checks(root, automated_checks, echo_to(out, err));
      tree.build_directory = std::move(checks.build_directory);
      // Asked before the failures are moved out of `checks`, so the answer cannot depend on a
      // moved-from list.
      checks_passed = checks.passed();
      failures = std::move(checks.failures);
    }
    const ReleaseGateOutcome outcome = evaluate_release_gate({
        .root = root,
        .output = arguments.output,
        .external_manifest = arguments.external_manifest,
        .automated_checks_passed = checks_passed,
        .automated_check_failures = std::move(failures),
        .tested_tree = std::move(tree),
    });
    out << outcome.summary_line() << '\n';
    for (const std::string& reason : outcome.readiness.reasons()) err << PROGRAM << ": blocked: " << reason << '\n';
    return outcome.exit_status();
  } catch (const std::filesystem::filesystem_error& error) {
    // filesystem_error is itself a std::exception, so its handler has to come first to keep its
    // own prefix.
    err << "FileSystemError: " << error.what() << '\n';
  } catch (const std::exception& error) {
    err << "Error: " << error.what() << '\n';
  }
  // Reached only from the handlers above, since the try block returns on its own paths.
  return 1;
}

}  // namespace velmora
