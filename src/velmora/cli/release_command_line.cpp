#include "velmora/cli/release_command_line.hpp"

#include <CLI/CLI.hpp>
#include <chrono>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "velmora/core/format.hpp"
#include "velmora/release/release_gate.hpp"

namespace velmora {
namespace {

constexpr std::string_view PROGRAM = "velmora-release";
constexpr std::string_view DESCRIPTION = "Evaluate the Velmora release-candidate gate.";
constexpr std::string_view USAGE =
    "usage: velmora-release [-h] [--root ROOT] [--output OUTPUT] [--external-manifest EXTERNAL_MANIFEST] "
    "[--skip-tests]";

struct Arguments {
  std::string root = ".";
  std::string output{DEFAULT_READINESS_OUTPUT};
  std::optional<std::string> external_manifest;
  bool skip_tests = false;
};

void define_arguments(CLI::App& app, Arguments& arguments) {
  app.set_help_flag("-h,--help", "Show this help message and exit.");
  app.add_option("--root", arguments.root, "Repository root.");
  app.add_option("--output", arguments.output, "Readiness document, relative to the root unless absolute.");
  app.add_option("--external-manifest", arguments.external_manifest,
                 "Path to a velmora.external-validation/1.0 JSON manifest. A Boolean override is intentionally "
                 "unsupported.");
  app.add_flag("--skip-tests", arguments.skip_tests,
               "Do not run the automated checks; the core regression check then fails and the gate is blocked.");
}

// Runs the automated checks and echoes their output; a check that cannot run, or does not finish in
// time, has not passed.
bool run_automated_checks(const ChildProcessRequest& command, std::ostream& out, std::ostream& err) {
  try {
    const ChildProcessResult result = run_child_process(command);
    out << result.output;
    if (result.output_truncated) err << PROGRAM << ": the automated checks' output was cut at its size limit.\n";
    if (result.timed_out) {
      err << PROGRAM << ": the automated checks did not finish within "
          << format_general(std::chrono::duration<double>(command.timeout).count())
          << " s and were stopped; they count as failed.\n";
    }
    return result.succeeded();
  } catch (const std::exception& error) {
    err << PROGRAM << ": the automated checks could not run: " << error.what() << '\n';
    return false;
  }
}

}  // namespace

int run_release_cli(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                    const AutomatedCheckCommand& automated_checks) {
  CLI::App app{std::string(DESCRIPTION), std::string(PROGRAM)};
  Arguments arguments;
  define_arguments(app, arguments);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return 0;
  } catch (const CLI::ParseError& error) {
    err << USAGE << '\n' << PROGRAM << ": error: " << error.what() << '\n';
    return 2;
  }

  try {
    const std::filesystem::path root = std::filesystem::weakly_canonical(std::filesystem::absolute(arguments.root));
    if (!std::filesystem::is_directory(root)) {
      err << "Error: The repository root " << root.string() << " is not a folder.\n";
      return 1;
    }
    const bool checks_passed = !arguments.skip_tests && run_automated_checks(automated_checks(root), out, err);
    const ReleaseGateOutcome outcome = evaluate_release_gate({
        .root = root,
        .output = arguments.output,
        .external_manifest = arguments.external_manifest,
        .automated_checks_passed = checks_passed,
    });
    out << outcome.summary_line() << '\n';
    return outcome.exit_status();
  } catch (const std::filesystem::filesystem_error& error) {
    err << "FileSystemError: " << error.what() << '\n';
  } catch (const std::exception& error) {
    err << "Error: " << error.what() << '\n';
  }
  return 1;
}

}  // namespace velmora
