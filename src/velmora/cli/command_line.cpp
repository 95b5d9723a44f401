/*
 * Turns a command line into one project run and maps the outcome to an exit status. The parser
 * fills a local record with text, checking the model choice and the thread count as it goes; only
 * after it reports RUN are the model, levels and thread count converted and handed to
 * run_project_file. One list of choices, built per call, serves the usage line, the help text and
 * the exact-match check, so the three agree. Refused arguments end the call before any project
 * work starts, while exceptions from the conversions or the run are reported on the error stream.
 */
#include "velmora/cli/command_line.hpp"

#include <charconv>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/core/command_arguments.hpp"
#include "velmora/core/error_report.hpp"
#include "velmora/core/errors.hpp"
#include "velmora/core/hazard/thread_limit.hpp"
#include "velmora/core/text.hpp"
#include "velmora/gmpe/catalogue.hpp"
#include "velmora/gmpe/model_list.hpp"
#include "velmora/runner/project_runner.hpp"

namespace velmora {
namespace {

constexpr std::string_view PROGRAM = "velmora";
constexpr std::string_view DESCRIPTION = "Run a Velmora project JSON file.";
constexpr std::string_view LEVELS_HELP = "Comma-separated intensity levels in g, e.g. 0.05,0.1,0.2,0.4";

// The --gmpe choices in the order usage texts list them: the national models by their aliases only
// (their catalogue names are no choices), the other catalogue models by their type names.
std::vector<std::string> model_choices() {
  std::vector<std::string> choices;
  for (const CommandLineModelChoice& choice : command_line_model_choices()) choices.emplace_back(choice.choice);
  return choices;
}

std::string usage_line(const std::vector<std::string>& choices) {
  // The opening brace makes the size 1, so the first choice gets no comma: choices a and b grow as
  // "{", "{a", "{a,b", and then the brace is closed.
  std::string braced = "{";
  for (const std::string& choice : choices) braced += (braced.size() > 1 ? "," : "") + choice;
  braced += "}";
  return "usage: " + std::string(PROGRAM) + " [-h] --gmpe " + braced +
         " --levels LEVELS [--result-name RESULT_NAME] [--threads THREADS] project_file output_directory";
}

std::string help_text(const std::vector<std::string>& choices) {
  return usage_line(choices) + "\n\n" + std::string(DESCRIPTION) +
         "\n\n"
         "positional arguments:\n"
         "  project_file          path of the project JSON file\n"
         "  output_directory      directory of the result package; must be absent or empty\n"
         "\n"
         "options:\n"
         "  -h, --help            show this help message and exit\n"
         "  --gmpe GMPE           ground-motion model, one of the choices in the usage line\n"
         "  --levels LEVELS       " +
         std::string(LEVELS_HELP) +
         "\n"
         "  --result-name RESULT_NAME\n"
         "                        name under which the curve is stored and written (default: pga)\n"
         "  --threads THREADS     number of threads, 1 to " +
         std::to_string(MAX_THREAD_LIMIT) + " (default: all cores)\n";
}

struct Arguments {
  std::string project_file;
  std::string output_directory;
  std::string gmpe;
  std::string levels;
  std::string result_name = "pga";
  // Stays empty unless --threads is given, and an empty value reaches the runner as nullopt rather
  // than as a number.
  std::optional<std::string> threads;
};

// A thread count: decimal digits only, from 1 to MAX_THREAD_LIMIT.
std::optional<int> parse_thread_count(std::string_view text) {
  int count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  // from_chars stops at the first character it cannot use, so "4x" yields 4 without an error and
  // only the end test refuses it. Too many digits for an int set `error`, and "0" falls to the
  // lower bound.
  if (text.empty() || text.front() == '-' || error != std::errc() || end != text.data() + text.size() || count < 1 ||
      count > MAX_THREAD_LIMIT) {
    return std::nullopt;
  }
  return count;
}

// Configures the parser to fill `arguments`; choices match exactly, case included.
void define_arguments(CommandArguments& command, Arguments& arguments, const std::vector<std::string>& choices) {
  command.help_flag();
  command.option("project_file", arguments.project_file).required();
  command.option("output_directory", arguments.output_directory).required();
  // A check returns an empty string to accept a value and a message to refuse it. The lambda holds
  // `choices` by reference, so that vector must live until parsing is over.
  command.option("--gmpe", arguments.gmpe).required().check([&choices](const std::string& value) -> std::string {
    for (const std::string& choice : choices) {
      if (value == choice) return {};
    }
    return "invalid choice: '" + value + "'";
  });
  command.option("--levels", arguments.levels).required();
  command.option("--result-name", arguments.result_name);
  command.option("--threads", arguments.threads).check([](const std::string& value) -> std::string {
    if (parse_thread_count(value)) return {};
    return "invalid thread count: '" + value + "' (a whole number from 1 to " + std::to_string(MAX_THREAD_LIMIT) + ")";
  });
}

// The choice has passed the parser's exact match.
GmpePtr resolve_model(std::string_view choice) {
  // A choice can differ from the type name it stands for, so it is translated through the same
  // table that model_choices reads.
  for (const CommandLineModelChoice& model : command_line_model_choices()) {
    if (model.choice == choice) return get_builtin_gmpe(model.type_name);
  }
  return get_builtin_gmpe(choice);
}

// The comma-separated levels; blank items are skipped.
std::vector<double> parse_levels(std::string_view text) {
  std::vector<double> levels;
  while (true) {
    // Without a comma, find gives npos and substr(0, npos) takes the whole rest, so the last item
    // goes through the same steps as the others. "0.1,,0.2" yields 0.1 and 0.2.
    const std::size_t comma = text.find(',');
    const std::string_view item = trim(text.substr(0, comma));
    if (!item.empty()) {
      const std::optional<double> level = parse_decimal(item);
      if (!level) throw ValidationError("Intensity level \"" + std::string(item) + "\" is not a number.");
      levels.push_back(*level);
    }
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  // A text of blank items only, such as ",", passes the loop without an error, so emptiness has to
  // be tested here.
  if (levels.empty()) throw ValidationError("At least one intensity level is required.");
  return levels;
}

}  // namespace

int run_velmora_cli(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  const std::vector<std::string> choices = model_choices();
  CommandArguments command{std::string(DESCRIPTION), std::string(PROGRAM)};
  Arguments arguments;
  define_arguments(command, arguments, choices);
  switch (command.parse(argc, argv)) {
    case ArgumentsOutcome::RUN:
      break;
    case ArgumentsOutcome::HELP:
    case ArgumentsOutcome::HELP_ALL:
      out << help_text(choices);
      return 0;
    case ArgumentsOutcome::REFUSED:
      err << usage_line(choices) << '\n' << PROGRAM << ": error: " << command.error() << '\n';
      return 2;
  }

  try {
    // The braced values are evaluated in the order written, so a failure to make the model is
    // reported before a bad level. The thread text has already passed the parser's check and is
    // parsed again here only to get its number.
    run_project_file({
        .project_file = arguments.project_file,
        .gmpe = resolve_model(arguments.gmpe),
        .intensity_levels = parse_levels(arguments.levels),
        .output_directory = arguments.output_directory,
        .result_name = arguments.result_name,
        .max_threads = arguments.threads ? parse_thread_count(*arguments.threads) : std::nullopt,
    });
  } catch (const std::exception& error) {
    report_error(error, err);
    return 1;
  }
  return 0;
}

}  // namespace velmora
