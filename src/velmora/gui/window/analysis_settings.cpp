/*
 * Keeps the analysis choices in a JSON file whose path is derived from the project file's. Saving
 * collects the form's values into one document and writes it in a single step. Restoring goes
 * through AnalysisChoices, so parsing and conversion are finished before the first form value
 * changes. A key added to the saved document needs a matching read in read_choices and an
 * assignment in restore_analysis_settings.
 */
#include "velmora/gui/window/analysis_settings.hpp"

#include <fmt/format.h>

#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "velmora/core/atomic_file.hpp"
#include "velmora/core/json_reader.hpp"
#include "velmora/core/json_values.hpp"
#include "velmora/core/json_writer.hpp"
#include "velmora/core/read_file.hpp"

namespace velmora::gui {
namespace {

// What the settings file holds, read completely before the form is touched.
struct AnalysisChoices {
  std::string gmpe_name;
  bool logic_tree_enabled;
  std::vector<LogicTreeBranchEntry> branches;
  std::string intensity_measure;
  std::string sa_period;
  std::string intensity_levels;
};

AnalysisChoices read_choices(const Json& document) {
  // The branches are left out of this initialiser and start empty; the loop below fills them in
  // file order.
  AnalysisChoices choices{.gmpe_name = json_to_text(json_required(document, "gmpe_name")),
                          .logic_tree_enabled = json_required(document, "logic_tree_enabled").get<bool>(),
                          .intensity_measure = json_to_text(json_required(document, "intensity_measure")),
                          .sa_period = json_to_text(json_required(document, "sa_period")),
                          .intensity_levels = json_to_text(json_required(document, "intensity_levels"))};
  for (const Json& branch : json_required(document, "logic_tree_branches")) {
    choices.branches.push_back({.gmpe_name = json_to_text(json_required(branch, "gmpe_name")),
                                .weight = json_to_double(json_required(branch, "weight"))});
  }
  return choices;
}

}  // namespace

std::filesystem::path analysis_settings_path(const std::filesystem::path& project_file) {
  std::filesystem::path path = project_file;
  // Only the last extension is replaced: "Site.v2.json" becomes "Site.v2.analysis.json", and a
  // name without an extension just gains the new one.
  path.replace_extension(".analysis.json");
  return path;
}

void save_analysis_settings(const FormVariables& form, const std::filesystem::path& project_file) {
  Json branches = Json::array();
  for (const LogicTreeBranchEntry& branch : form.logic_tree_branches) {
    branches.push_back({{"gmpe_name", branch.gmpe_name}, {"weight", branch.weight}});
  }
  // The SA period and the intensity levels are stored as the form's text, not as numbers, so they
  // come back exactly as typed.
  const Json document = {
      {"gmpe_name", form.gmpe_name.text()},         {"logic_tree_enabled", form.logic_tree_enabled},
      {"logic_tree_branches", std::move(branches)}, {"intensity_measure", form.intensity_measure.text()},
      {"sa_period", form.sa_period.text()},         {"intensity_levels", form.intensity_levels.text()}};
  write_file_atomically(analysis_settings_path(project_file), write_json(document, {.final_newline = true}));
}

bool restore_analysis_settings(FormVariables& form, const std::filesystem::path& project_file) {
  const std::filesystem::path path = analysis_settings_path(project_file);
  std::error_code error_code;
  // With an error_code the check does not throw; a path that cannot be examined counts as having
  // no settings.
  if (!std::filesystem::exists(path, error_code)) return false;
  AnalysisChoices choices;
  try {
    choices = read_choices(parse_json_strict(read_file(path)));
  } catch (const std::exception& error) {
    // Wraps every failure in one exception type that names the file, since the inner message need
    // not say which file it concerns.
    throw std::invalid_argument(
        fmt::format("The analysis settings \"{}\" could not be read: {}", path.string(), error.what()));
  }
  form.gmpe_name.set_value(QString::fromStdString(choices.gmpe_name));
  // The flag and the branches are plain members that send no changed signal, unlike the variables
  // set around them.
  form.logic_tree_enabled = choices.logic_tree_enabled;
  form.logic_tree_branches = std::move(choices.branches);
  form.intensity_measure.set_value(QString::fromStdString(choices.intensity_measure));
  form.sa_period.set_value(QString::fromStdString(choices.sa_period));
  form.intensity_levels.set_value(QString::fromStdString(choices.intensity_levels));
  return true;
}

}  // namespace velmora::gui
