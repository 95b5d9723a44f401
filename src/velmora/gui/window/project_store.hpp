#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "velmora/core/sources/project.hpp"
#include "velmora/gmpe/registry.hpp"
#include "velmora/gui/session/run_configuration.hpp"
#include "velmora/gui/session/session.hpp"
#include "velmora/gui/window/form_variables.hpp"
#include "velmora/gui/window/source_store.hpp"

namespace velmora::gui {

// The values all area sources share, read from the form (parse_form_number's message on failure).
SharedAreaValues shared_area_values(const FormVariables& form);

// The list the source type chooses ("point", "fault" or "area" once trimmed and lower-cased), as
// session records; any other type: "Unsupported source type: {type}" with the type as held.
std::vector<GuiSourceEntry> current_source_inputs(const FormVariables& form, const SourceStore& sources);

// The chosen sources built; a refusal names the source: "Area source 2 (Name): {message}", and a
// field that is not a number "Latitude of point source 2: \"45o\" is not a number.".
std::vector<ModeledSourcePtr> built_form_sources(const FormVariables& form, const SourceStore& sources);

// The form's project (name, site and the chosen sources), built and checked but not written.
Project form_project(const FormVariables& form, const SourceStore& sources);

// Whether the project file holds this project: the same name, site, country, version and sources
// (its identity and creation time aside); a missing or unreadable file does not.
bool project_file_holds(const std::filesystem::path& project_file, const Project& project);

// The form's project (name, site and the chosen sources) saved to the project file (a leading
// tilde expanded) and kept by the session.
Project save_form_project(VelmoraGuiSession& session, const FormVariables& form, const SourceStore& sources);

// The logic tree's (name, weight) pairs, empty when the logic tree is off. Refused in this order:
// no branch, one branch, weights whose compensated sum is more than 1e-12 from 1 (the sum shown
// with 12 significant digits), a weight that is not positive.
std::vector<GmpeBranchChoice> active_logic_tree_branches(const FormVariables& form);

// The site-hazard run the form asks for; the result name is the intensity measure in lower case.
GuiRunConfiguration run_configuration(const FormVariables& form);

// Everything wrong with the form's inputs, in the order site, sources, GMPE, analysis; empty when
// the inputs are ready for a run.
std::vector<std::string> input_issues(const FormVariables& form, const SourceStore& sources);

// The report's lines of inputs that passed: project, site, source type and count, the model or
// the logic tree, the intensity measure, then the closing sentence.
std::string ready_input_summary(const FormVariables& form, std::size_t source_count);

// What the form shows of a project that was opened: its name, site, source type, the sources as
// editor entries and the area sources' shared values.
struct ProjectFormValues {
  QString project_name;
  QString site_name;
  QString site_latitude;
  QString site_longitude;
  QString site_vs30;
  QString source_type;  // "Point", "Fault" or "Area"
  std::vector<SourceEntry> entries;
  QString hypocentral_depth;  // the area sources' shared values; empty for other kinds
  QString annulus_width;
  QString angular_step;
  QString occurrence_model;
  QString rake;
};

// The form values of the project. A project the form cannot show exactly (sources of several kinds,
// area sources with different shared values, settings the editors do not have such as depth or
// nodal-plane distributions) is refused with ValidationError, so that a later save cannot replace
// the file with less than it holds.
ProjectFormValues project_form_values(const Project& project);

// Puts the values into the form and the matching source list; the other lists stay as they are.
void apply_project_form_values(const ProjectFormValues& values, FormVariables& form, SourceStore& sources);

}  // namespace velmora::gui
