/*
 * Puts the CLI11 library behind two small classes. Each option is bound by reference to a caller's
 * variable, parse() fills those variables, and CLI11's exceptions become an ArgumentsOutcome. The
 * bound variables must therefore live until parsing is over, and a CommandOption, which only
 * points at an option its app owns, must not be used after that app is gone.
 */
#include "velmora/core/command_arguments.hpp"

#include <CLI/CLI.hpp>
#include <utility>

namespace velmora {

CommandOption& CommandOption::required() {
  option_->required();
  return *this;
}

CommandOption& CommandOption::check(ArgumentCheck check, const std::string& description) {
  option_->check(CLI::Validator(std::move(check), description));
  return *this;
}

CommandOption& CommandOption::one_of(const std::vector<std::string>& choices) {
  option_->check(CLI::IsMember(choices));
  return *this;
}

CommandOption& CommandOption::within(int lowest, int highest) {
  // Both ends are allowed: within(1, 8) takes 1 and 8 and refuses 0 and 9.
  option_->check(CLI::Range(lowest, highest));
  return *this;
}

CommandOption& CommandOption::take_all() {
  option_->take_all();
  return *this;
}

CommandOption& CommandOption::show_default() {
  // The variable's value is read at this call, so the default must be assigned to it beforehand.
  option_->capture_default_str();
  return *this;
}

// `program_` is declared before `app_` in the class, so it is already built when its pointer is
// taken here.
CommandArguments::CommandArguments(const std::string& description, const std::string& program)
    : program_(std::make_unique<CLI::App>(description, program)), app_(program_.get()) {}

// `program_` stays null for a subcommand, because the parent's app owns the CLI11 object.
CommandArguments::CommandArguments(CLI::App* subcommand) : app_(subcommand) {}

// Defined here because deleting a CLI::App needs the complete type, which the header only
// declares.
CommandArguments::~CommandArguments() = default;

void CommandArguments::help_flag(const std::string& description) { app_->set_help_flag("-h,--help", description); }

void CommandArguments::require_subcommand() { app_->require_subcommand(1); }

CommandArguments& CommandArguments::subcommand(const std::string& name, const std::string& description) {
  // Holding pointers keeps references returned earlier valid while the vector grows. The
  // constructor is private, so std::make_unique could not call it.
  subcommands_.push_back(
      std::unique_ptr<CommandArguments>(new CommandArguments(app_->add_subcommand(name, description))));
  return *subcommands_.back();
}

CommandOption CommandArguments::option(const std::string& name, std::string& target, const std::string& help) {
  return CommandOption(app_->add_option(name, target, help));
}

CommandOption CommandArguments::option(const std::string& name, std::optional<std::string>& target,
                                       const std::string& help) {
  return CommandOption(app_->add_option(name, target, help));
}

CommandOption CommandArguments::option(const std::string& name, std::vector<std::string>& target,
                                       const std::string& help) {
  return CommandOption(app_->add_option(name, target, help));
}

CommandOption CommandArguments::option(const std::string& name, double& target, const std::string& help) {
  return CommandOption(app_->add_option(name, target, help));
}

CommandOption CommandArguments::option(const std::string& name, std::optional<double>& target,
                                       const std::string& help) {
  return CommandOption(app_->add_option(name, target, help));
}

CommandOption CommandArguments::option(const std::string& name, std::optional<int>& target, const std::string& help) {
  return CommandOption(app_->add_option(name, target, help));
}

CommandOption CommandArguments::flag(const std::string& name, bool& target, const std::string& help) {
  return CommandOption(app_->add_flag(name, target, help));
}

// CLI11 derives both help requests from ParseError, so they are caught ahead of it; in the other
// order, --help would come back as REFUSED.
ArgumentsOutcome CommandArguments::parse(int argc, const char* const* argv) {
  try {
    app_->parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return ArgumentsOutcome::HELP;
  } catch (const CLI::CallForAllHelp&) {
    return ArgumentsOutcome::HELP_ALL;
  } catch (const CLI::ParseError& error) {
    error_ = error.what();
    return ArgumentsOutcome::REFUSED;
  }
  return ArgumentsOutcome::RUN;
}

bool CommandArguments::parsed() const { return app_->parsed(); }

std::string CommandArguments::help(ArgumentsOutcome outcome) const {
  return outcome == ArgumentsOutcome::HELP_ALL ? app_->help("", CLI::AppFormatMode::All) : app_->help();
}

}  // namespace velmora
