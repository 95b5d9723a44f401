#pragma once

#include <filesystem>

#include "velmora/gui/window/form_variables.hpp"

namespace velmora::gui {

// The analysis choices of a project that its project file has no place for: the model or the logic
// tree (flag and branches), the intensity measure, the SA period and the intensity levels. They are
// kept in a small JSON file beside the project file, so that opening the project or restarting
// the window brings them back.

// "Bolu_Project.json" → "Bolu_Project.analysis.json" in the same folder.
std::filesystem::path analysis_settings_path(const std::filesystem::path& project_file);

// Writes the form's analysis choices beside the project file (atomically; the folder must exist).
void save_analysis_settings(const FormVariables& form, const std::filesystem::path& project_file);

// Puts the choices kept beside the project file into the form. Returns false, changing nothing,
// when there is no such file; a file that cannot be read or is not a settings file raises
// std::invalid_argument naming the file, and the form keeps its values.
bool restore_analysis_settings(FormVariables& form, const std::filesystem::path& project_file);

}  // namespace velmora::gui
