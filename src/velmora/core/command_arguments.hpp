#pragma once

// The command-line parser every program shares. The parsing library is compiled once, in this
// unit's source, so a program's front end builds without it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace velmora {

// Checks one argument's text: empty when it passes, else what is wrong with it.
using ArgumentCheck = std::function<std::string(const std::string&)>;

// One option or positional argument, configured in place.
class CommandOption {
 public:
  CommandOption& required();
  // `description` is shown beside the option's type in the help, e.g. "NUMBERS".
  CommandOption& check(ArgumentCheck check, const std::string& description = "");
  CommandOption& one_of(const std::vector<std::string>& choices);
  CommandOption& within(int lowest, int highest);
  // A repeatable option collects every value given after it.
  CommandOption& take_all();
  // The help shows the target's value before parsing as the default.
  CommandOption& show_default();

 private:
  friend class CommandArguments;
  explicit CommandOption(CLI::Option* option) : option_(option) {}
  CLI::Option* option_;
};

enum class ArgumentsOutcome { RUN, HELP, HELP_ALL, REFUSED };

// A program's command line (or one of its subcommands): options bound to the variables they fill.
class CommandArguments {
 public:
  CommandArguments(const std::string& description, const std::string& program);
  ~CommandArguments();
  CommandArguments(const CommandArguments&) = delete;
  CommandArguments& operator=(const CommandArguments&) = delete;

  void help_flag(const std::string& description = "");
  // Exactly one subcommand must be given.
  void require_subcommand();
  CommandArguments& subcommand(const std::string& name, const std::string& description);

  CommandOption option(const std::string& name, std::string& target, const std::string& help = "");
  CommandOption option(const std::string& name, std::optional<std::string>& target, const std::string& help = "");
  CommandOption option(const std::string& name, std::vector<std::string>& target, const std::string& help = "");
  CommandOption option(const std::string& name, double& target, const std::string& help = "");
  CommandOption option(const std::string& name, std::optional<double>& target, const std::string& help = "");
  CommandOption option(const std::string& name, std::optional<int>& target, const std::string& help = "");
  CommandOption flag(const std::string& name, bool& target, const std::string& help = "");

  // Fills the bound variables; on REFUSED, `error()` says why.
  ArgumentsOutcome parse(int argc, const char* const* argv);
  const std::string& error() const noexcept { return error_; }
  // Whether this subcommand was the one given.
  bool parsed() const;
  std::string help(ArgumentsOutcome outcome = ArgumentsOutcome::HELP) const;

 private:
  explicit CommandArguments(CLI::App* subcommand);

  std::unique_ptr<CLI::App> program_;
  CLI::App* app_;
  std::vector<std::unique_ptr<CommandArguments>> subcommands_;
  std::string error_;
};

}  // namespace velmora
