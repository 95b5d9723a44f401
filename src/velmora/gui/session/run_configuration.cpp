/*
 * Turns the texts of a run form into a checked run configuration and supplies the labels and
 * default return periods that go with its results. GuiRunConfiguration::from_strings drives the
 * checks one field after another, so the first failing field decides the message the user sees.
 * The other functions keep no state and can be called alone; only expand_home depends on the
 * environment.
 */
#include "velmora/gui/session/run_configuration.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "velmora/core/format.hpp"
#include "velmora/core/text.hpp"
#include "velmora/gui/session/form_numbers.hpp"

namespace velmora {

std::vector<double> checked_intensity_levels(std::string_view text) {
  std::vector<double> levels = parse_form_number_list(text);
  if (levels.empty()) throw std::invalid_argument("At least one intensity level is required.");
  if (std::ranges::any_of(levels, [](double level) { return level <= 0.0; })) {
    throw std::invalid_argument("Intensity levels must be greater than zero.");
  }
  for (std::size_t i = 1; i < levels.size(); ++i) {
    // The negated comparison refuses equal neighbours as well as falling ones, and a NaN on either
    // side: "0.1, 0.1" fails just as "0.1, 0.05" does.
    if (!(levels[i] > levels[i - 1])) throw std::invalid_argument("Intensity levels must be strictly increasing.");
  }
  return levels;
}

std::string model_display_name(const std::string& gmpe_name, const std::vector<GmpeBranchChoice>& branches) {
  if (branches.empty()) return gmpe_name;
  std::string text = "Logic Tree: ";
  for (std::size_t i = 0; i < branches.size(); ++i) {
    if (i > 0) text.append(" + ");
    text.append(branches[i].first).append(" (").append(format_fixed(branches[i].second, 3)).append(")");
  }
  return text;
}

std::string measure_label(const std::string& intensity_measure, const std::optional<double>& period_s) {
  // SA without a period falls back to the bare name instead of reading an absent value.
  if (intensity_measure != "SA" || !period_s) return intensity_measure;
  return std::string("SA(").append(format_general(*period_s)).append(" s)");
}

std::filesystem::path expand_home(const std::filesystem::path& path) {
  const std::string text = path.string();
  // Only the caller's own home is expanded: "~" and "~/a" go on, while "~name/a" is returned as it
  // is.
  if (text.empty() || text.front() != '~' || (text.size() > 1 && text[1] != '/')) return path;
  const char* home = std::getenv("HOME");
  if (home == nullptr) return path;
  // Dropping just the tilde keeps the slash, so with HOME as /home/u the path "~/a" becomes
  // "/home/u/a".
  return std::string(home) + text.substr(1);
}

GuiRunConfiguration GuiRunConfiguration::from_strings(const GuiRunConfigurationTexts& texts) {
  if (is_blank(texts.project_file)) throw std::invalid_argument("Project file is required.");
  std::vector<double> levels = checked_intensity_levels(texts.intensity_levels);
  const std::string measure = ascii_upper(trim(texts.intensity_measure));
  if (measure != "PGA" && measure != "SA") throw std::invalid_argument("Intensity measure must be PGA or SA.");
  // Stays absent for PGA whatever the period text holds, so leftover text in that field neither
  // fails the check nor makes two PGA configurations unequal.
  std::optional<double> period_s;
  if (measure == "SA") {
    if (is_blank(texts.period_s)) throw std::invalid_argument("SA requires a spectral period.");
    period_s = parse_form_number(texts.period_s);
    if (!(*period_s > 0.0)) throw std::invalid_argument("Spectral period must be greater than zero.");
  }
  std::vector<GmpeBranchChoice> branches;
  for (const auto& [name, weight] : texts.logic_tree_branches) branches.emplace_back(std::string(trim(name)), weight);
  const std::string_view result_name = trim(texts.result_name);
  return {.project_file = expand_home(texts.project_file),
          .gmpe_name = std::string(trim(texts.gmpe_name)),
          .intensity_levels = std::move(levels),
          .logic_tree_branches = std::move(branches),
          .intensity_measure = measure,
          .unit = std::string(trim(texts.unit)),
          .period_s = period_s,
          .result_name = result_name.empty() ? "hazard" : std::string(result_name)};
}

std::vector<double> default_return_periods() {
  constexpr int COUNT = 30;
  const double low = std::log10(50.0);
  // 30 points have 29 gaps, so each period is about 1.17 times the one before.
  const double step = (std::log10(5000.0) - low) / (COUNT - 1);
  std::vector<double> periods(COUNT);
  for (int i = 0; i < COUNT; ++i) periods[i] = std::pow(10.0, low + i * step);
  // The ends are set outright because the round trip through log10 and pow may miss them by a
  // rounding error.
  periods.front() = 50.0;
  periods.back() = 5000.0;
  // Nearness is measured as a ratio, matching the log spacing: about 462 becomes 475, 1022 becomes
  // 975 and 2649 becomes 2475. These are three different entries, so no target overwrites another
  // and the count stays 30.
  for (const double target : {475.0, 975.0, 2475.0}) {
    const auto distance = [target](double value) { return std::abs(std::log(value / target)); };
    // min_element keeps the first of equal distances.
    *std::ranges::min_element(periods, {}, distance) = target;
  }
  std::ranges::sort(periods);
  return periods;
}

}  // namespace velmora
