#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/gmpe/registry.hpp"

namespace velmora {

// The form's texts of one site-hazard run, as GuiRunConfiguration::from_strings reads them.
struct GuiRunConfigurationTexts {
  std::string project_file;
  std::string gmpe_name;
  std::string intensity_levels;  // comma-separated
  std::string intensity_measure = "PGA";
  std::string unit = "g";
  std::string period_s;  // read for SA only
  std::string result_name = "hazard";
  std::vector<GmpeBranchChoice> logic_tree_branches;
};

// One site-hazard run request. Immutable.
struct GuiRunConfiguration {
  std::filesystem::path project_file;
  std::string gmpe_name;
  std::vector<double> intensity_levels;
  std::vector<GmpeBranchChoice> logic_tree_branches;  // empty: the model `gmpe_name` alone
  std::string intensity_measure = "PGA";
  std::string unit = "g";
  std::optional<double> period_s;  // SA only
  std::string result_name = "hazard";

  // Checks, in order, each failure a std::invalid_argument: the project file is not blank
  // ("Project file is required."); the levels ("At least one intensity level is required.",
  // "Intensity levels must be greater than zero.", "Intensity levels must be strictly
  // increasing."); the measure, trimmed and upper-cased ("Intensity measure must be PGA or SA.");
  // for SA the period ("SA requires a spectral period.", "Spectral period must be greater than
  // zero."). Names are trimmed, a blank result name becomes "hazard", and a leading tilde of the
  // project file is expanded.
  static GuiRunConfiguration from_strings(const GuiRunConfigurationTexts& texts);

  friend bool operator==(const GuiRunConfiguration&, const GuiRunConfiguration&) = default;
};

// The intensity levels of the text (","-separated numbers), refused as a run refuses them: "At least
// one intensity level is required.", "Intensity levels must be greater than zero.", "Intensity
// levels must be strictly increasing.".
std::vector<double> checked_intensity_levels(std::string_view text);

// The name a result shows for its model: the model's own, or "Logic Tree: A (0.600) + B (0.400)"
// with every branch and its weight.
std::string model_display_name(const std::string& gmpe_name, const std::vector<GmpeBranchChoice>& branches);

// The measure as results name it: "PGA", or "SA(1 s)" with the period in its shortest form.
std::string measure_label(const std::string& intensity_measure, const std::optional<double>& period_s);

// The path with a leading "~" or "~/" replaced by the user's home folder ($HOME); any other path,
// or any path when $HOME is unset, as it is.
std::filesystem::path expand_home(const std::filesystem::path& path);

// The 30 return periods of the engineering summary, in years, ascending: log-spaced from 50 to
// 5000 with the three design periods 475, 975 and 2475 in place of their nearest values.
std::vector<double> default_return_periods();

}  // namespace velmora
