/*
 * Converts between the form's texts, seismic source objects and stored projects, and checks the
 * form before a run. Going out, the entries of the selected source type become inputs, then built
 * sources, then a project that is either just returned or saved through the session. Coming back,
 * a project is turned into form texts, and those texts must rebuild the same sources before
 * anything reaches the form. The issue checks call the same builders as saving and running, so
 * both apply the same rules. Most functions report bad input by throwing, and the checks turn
 * those messages into lines of the report.
 */
#include "velmora/gui/window/project_store.hpp"

#include <fmt/format.h>

#include <cctype>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <variant>

#include "velmora/core/errors.hpp"
#include "velmora/core/exact_sum.hpp"
#include "velmora/core/format.hpp"
#include "velmora/core/json_values.hpp"
#include "velmora/core/sources/area_source.hpp"
#include "velmora/core/sources/fault_source.hpp"
#include "velmora/core/sources/point_source.hpp"
#include "velmora/core/text.hpp"
#include "velmora/gmpe/catalogue.hpp"
#include "velmora/gui/session/form_numbers.hpp"

namespace velmora::gui {
namespace {

// Weights within this distance of a total of 1 count as summing to 1.
constexpr double WEIGHT_SUM_TOLERANCE = 1e-12;

// Turns a list of one input type into the variant type that the project input takes. The elements
// are moved, so the list is passed by value and used up here.
template <typename Input>
std::vector<GuiSourceEntry> as_entries(std::vector<Input> inputs) {
  return {std::make_move_iterator(inputs.begin()), std::make_move_iterator(inputs.end())};
}

// An entry is either a source that is already built, which is returned as it is, or an input that
// still has to be built. Building may throw; build_named adds the source's name to such an error.
ModeledSourcePtr build(const GuiSourceEntry& entry) {
  return std::visit(
      [](const auto& input) -> ModeledSourcePtr {
        if constexpr (std::is_same_v<std::decay_t<decltype(input)>, ModeledSourcePtr>) {
          return input;
        } else {
          // The type is taken from build_source(), so the object keeps its concrete class behind
          // the common pointer.
          return std::make_shared<const decltype(input.build_source())>(input.build_source());
        }
      },
      entry);
}

QString text(double value) { return QString::fromStdString(format_shortest(value)); }

// Writes "latitude,longitude" pairs separated by semicolons: the points (40.1, 30.2) and (40.3,
// 30.4) give "40.1,30.2;40.3,30.4". The order of the vertices is kept, and no points give an empty
// text.
std::string coordinates_text(std::span<const GeoPoint> points) {
  std::string text;
  for (const GeoPoint& point : points) {
    if (!text.empty()) text += ';';
    text += format_shortest(point.latitude()) + ',' + format_shortest(point.longitude());
  }
  return text;
}

// The keys must match those the editors' input readers look up, because project_form_values passes
// these entries straight to them.
SourceEntry common_entry(const ModeledSource& source) {
  const TruncatedGutenbergRichter& mfd = source.mfd();
  return {{"name", source.name()},
          {"source_id", source.source_id()},
          {"a", format_shortest(mfd.a_value())},
          {"b", format_shortest(mfd.b_value())},
          {"mmin", format_shortest(mfd.min_magnitude())},
          {"mmax", format_shortest(mfd.max_magnitude())},
          {"dm", format_shortest(mfd.bin_width())}};
}

SourceEntry point_entry(const PointSource& source) {
  SourceEntry entry = common_entry(source);
  entry["latitude"] = format_shortest(source.location().latitude());
  entry["longitude"] = format_shortest(source.location().longitude());
  entry["depth"] = format_shortest(source.location().depth_km());
  // A source without a rake is shown with 0. The comparison at the end of project_form_values then
  // refuses the project if that changes the source.
  entry["rake"] = format_shortest(source.rake_degrees().value_or(0.0));
  return entry;
}

SourceEntry fault_entry(const FaultSource& source) {
  SourceEntry entry = common_entry(source);
  entry["coordinates"] = coordinates_text(source.trace());
  entry["vertex_count"] = std::to_string(source.trace().size());
  entry["upper_depth"] = format_shortest(source.upper_depth_km());
  entry["lower_depth"] = format_shortest(source.lower_depth_km());
  entry["dip"] = format_shortest(source.dip_degrees());
  entry["rake"] = format_shortest(source.rake_degrees());
  entry["spacing"] = format_shortest(source.integration_spacing_km());
  return entry;
}

// Holds only what differs between area sources. Depth, annulus, occurrence model and rake are
// single form fields shared by all of them, and project_form_values fills those separately.
SourceEntry area_entry(const AreaSource& source) {
  SourceEntry entry = common_entry(source);
  entry["coordinates"] = coordinates_text(source.polygon());
  return entry;
}

std::string_view source_kind(const ModeledSource& source) { return source.source_type(); }

// The form field's number; a text that is not one names the field: "Site latitude: \"x\" is not a number."
double named_number(const FormVariable& variable, std::string_view label) {
  try {
    return form_number(variable);
  } catch (const std::invalid_argument& error) {
    throw std::invalid_argument(fmt::format("{}: {}", label, error.what()));
  }
}

// The name a message gives a source of the form: its name, or its ID when the name is blank.
std::string source_label(const GuiSourceEntry& entry) {
  return std::visit(
      [](const auto& input) -> std::string {
        if constexpr (std::is_same_v<std::decay_t<decltype(input)>, ModeledSourcePtr>) {
          return input->name();
        } else {
          return is_blank(input.name) ? input.source_id : input.name;
        }
      },
      entry);
}

// Builds the source; a refusal names it, "Area source 2 (Name): {message}", unless the message
// starts with the source's name already.
ModeledSourcePtr build_named(const GuiSourceEntry& entry, std::string_view kind, std::size_t position) {
  try {
    return build(entry);
  } catch (const std::exception& error) {
    const std::string label = source_label(entry);
    const std::string_view message = error.what();
    // A plain rethrow keeps the original exception type and avoids naming the source twice: for a
    // source called North, the message "North: ..." passes unchanged. Any other error becomes an
    // invalid_argument with the kind, position and name in front.
    if (!label.empty() && message.starts_with(label + ":")) throw;
    std::string named = fmt::format("{} source {}", kind, position);
    if (!label.empty()) named.append(" (").append(label).append(")");
    named.append(": ").append(message);
    // The kind arrives in lower case, so "area source 2" becomes "Area source 2". The cast to
    // unsigned char is needed because toupper is undefined for negative char values.
    named[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(named[0])));
    throw std::invalid_argument(named);
  }
}

// The members are evaluated in the order written, so if several site fields are bad, the first of
// latitude, longitude and Vs30 is the one reported.
GuiSourcesProjectInput form_project_input(const FormVariables& form, std::vector<GuiSourceEntry> sources) {
  return {.project_name = form.project_name.text(),
          .site_name = form.site_name.text(),
          .site_latitude = named_number(form.site_latitude, "Site latitude"),
          .site_longitude = named_number(form.site_longitude, "Site longitude"),
          .site_vs30 = named_number(form.site_vs30, "Site Vs30"),
          .sources = std::move(sources),
          .project_file = expand_home(form.project_file.text())};
}

}  // namespace

// Throws at the first field that is not a number, with a label that tells these fields from those
// of the site.
SharedAreaValues shared_area_values(const FormVariables& form) {
  return {.hypocentral_depth_km = named_number(form.hypocentral_depth, "Hypocentral depth of the area sources"),
          .annulus_width_km = named_number(form.annulus_width, "Annulus width of the area sources"),
          .annulus_angular_step_degrees = named_number(form.angular_step, "Angular step of the area sources"),
          .occurrence_model = form.occurrence_model.text(),
          .rake_degrees = named_number(form.rake, "Rake of the area sources")};
}

// Builds the sources in the order of the form and stops at the first that is refused. Positions in
// messages count from 1, so inputs[0] is source 1. An empty list is returned as such; source_issue
// turns that into an error.
std::vector<ModeledSourcePtr> built_form_sources(const FormVariables& form, const SourceStore& sources) {
  const std::vector<GuiSourceEntry> inputs = current_source_inputs(form, sources);
  const std::string kind = ascii_lower(trim(form.source_type.text()));
  std::vector<ModeledSourcePtr> built;
  built.reserve(inputs.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) built.push_back(build_named(inputs[i], kind, i + 1));
  return built;
}

// Reads only the list of the selected type, so faulty entries left under another type do no harm.
// The type is compared trimmed and in lower case, so " Area " selects the area list.
std::vector<GuiSourceEntry> current_source_inputs(const FormVariables& form, const SourceStore& sources) {
  const std::string type = ascii_lower(trim(form.source_type.text()));
  if (type == "point") return as_entries(point_source_inputs(sources.point));
  if (type == "fault") return as_entries(fault_source_inputs(sources.fault));
  // The shared values are read only for area sources, so a bad hypocentral depth does not stop a
  // point or fault project.
  if (type == "area") return as_entries(area_source_inputs(sources.area, shared_area_values(form)));
  throw std::invalid_argument("Unsupported source type: " + form.source_type.text());
}

namespace {

// Builds the sources here rather than handing on raw inputs, so that a refusal carries the
// source's kind and position. This happens before the site fields are read, so a source error is
// reported ahead of a site error.
GuiSourcesProjectInput form_project_input(const FormVariables& form, const SourceStore& sources) {
  const std::vector<ModeledSourcePtr> built = built_form_sources(form, sources);
  return form_project_input(form, std::vector<GuiSourceEntry>(built.begin(), built.end()));
}

}  // namespace

// Needs no session object, which lets validation and the comparison with the stored file build a
// project without going through the window's session.
Project form_project(const FormVariables& form, const SourceStore& sources) {
  return VelmoraGuiSession::build_sources_project(form_project_input(form, sources));
}

// Takes the same input as form_project but passes it through the session, so what is compared and
// what is saved come from the same conversion.
Project save_form_project(VelmoraGuiSession& session, const FormVariables& form, const SourceStore& sources) {
  return session.create_sources_project(form_project_input(form, sources));
}

namespace {

// The project's content: every field but the identity each newly built project gets.
Json project_content(const Project& project) {
  Json content = project.to_dict();
  content.erase("project_id");
  content.erase("created_utc");
  return content;
}

}  // namespace

// Both sides are compared as the content of a Project rather than as file text, so differences in
// spacing or layout do not count. A missing file also ends in the catch and gives false.
bool project_file_holds(const std::filesystem::path& project_file, const Project& project) {
  try {
    return project_content(Project::load_json(project_file)) == project_content(project);
  } catch (const std::exception&) {
    return false;  // unreadable or invalid: it holds something else
  }
}

// An empty result means single GMPE mode, and callers rely on that. With the logic tree on, the
// result holds at least two branches or the function throws.
std::vector<GmpeBranchChoice> active_logic_tree_branches(const FormVariables& form) {
  if (!form.logic_tree_enabled) return {};
  const std::vector<LogicTreeBranchEntry>& branches = form.logic_tree_branches;
  if (branches.empty())
    throw std::invalid_argument("Multiple GMPE / Logic Tree mode is enabled but contains no branches.");
  if (branches.size() < 2) {
    throw std::invalid_argument(
        "Logic Tree requires at least two GMPE branches. For a single GMPE, turn Logic Tree off and use Single GMPE "
        "mode.");
  }
  // A compensated sum keeps the rounding error of adding many weights well below the narrow
  // tolerance.
  NeumaierSum total;
  for (const LogicTreeBranchEntry& branch : branches) total.add(branch.weight);
  // Written as a negated comparison so that a NaN total is refused too, since any comparison with
  // NaN is false. Weights of 0.5 and 0.499 give 0.999, which is 0.001 away from 1 and is refused.
  if (!(std::abs(total.value() - 1.0) <= WEIGHT_SUM_TOLERANCE)) {
    throw std::invalid_argument(
        "Logic Tree weights must sum to 1.0; current sum = " + format_general(total.value(), 12) + ".");
  }
  std::vector<GmpeBranchChoice> choices;
  for (const LogicTreeBranchEntry& branch : branches) {
    // The total alone is not enough: 1.5 and -0.5 sum to 1 and reach this test, where the negative
    // weight is refused.
    if (!(branch.weight > 0.0))
      throw std::invalid_argument("Every Logic Tree branch weight must be greater than zero.");
    choices.emplace_back(branch.gmpe_name, branch.weight);
  }
  return choices;
}

// Passes most fields on as text for from_strings to interpret. The result is named after the
// measure in lower case, so PGA gives "pga". Throws if the logic tree is on and its branches are
// not valid.
GuiRunConfiguration run_configuration(const FormVariables& form) {
  return GuiRunConfiguration::from_strings({.project_file = form.project_file.text(),
                                            .gmpe_name = form.gmpe_name.text(),
                                            .intensity_levels = form.intensity_levels.text(),
                                            .intensity_measure = form.intensity_measure.text(),
                                            .unit = "g",
                                            .period_s = form.sa_period.text(),
                                            .result_name = ascii_lower(form.intensity_measure.text()),
                                            .logic_tree_branches = active_logic_tree_branches(form)});
}

namespace {

std::vector<std::string> site_issues(const FormVariables& form) {
  const std::optional<double> latitude = parse_decimal(form.site_latitude.text());
  const std::optional<double> longitude = parse_decimal(form.site_longitude.text());
  const std::optional<double> vs30 = parse_decimal(form.site_vs30.text());
  // Ends with a single issue when any of the three is not a number, because the range checks below
  // need all three values.
  if (!latitude || !longitude || !vs30) return {"Site latitude, longitude and Vs30 must be numeric."};
  std::vector<std::string> issues;
  // The limits themselves are allowed, so a site at exactly 90 passes. The negated form also
  // reports a NaN, here and in the two checks below.
  if (!(*latitude >= -90.0 && *latitude <= 90.0)) issues.emplace_back("Site latitude must be between -90 and 90.");
  if (!(*longitude >= -180.0 && *longitude <= 180.0)) {
    issues.emplace_back("Site longitude must be between -180 and 180.");
  }
  if (!(*vs30 > 0.0)) issues.emplace_back("Vs30 must be greater than zero.");
  return issues;
}

// Finds problems by actually building the sources, so it reports only the first one; the next
// shows up when the check is run again.
std::optional<std::string> source_issue(const FormVariables& form, const SourceStore& sources) {
  try {
    if (built_form_sources(form, sources).empty()) return "At least one seismic source is required.";
  } catch (const std::exception& error) {
    return error.what();
  }
  return std::nullopt;
}

// The match is exact, including case, so callers trim the name first.
bool in_catalogue(std::string_view name) {
  for (const GmpeCatalogueEntry& entry : get_gmpe_catalogue()) {
    if (entry.name() == name) return true;
  }
  return false;
}

// With the logic tree on, only the branches are checked and the single GMPE field is ignored. A
// tree with faulty weights or too few branches is reported before its names are looked up.
std::optional<std::string> gmpe_issue(const FormVariables& form) {
  std::vector<GmpeBranchChoice> branches;
  std::optional<std::string> issue;
  try {
    branches = active_logic_tree_branches(form);
  } catch (const std::exception& error) {
    issue = error.what();
  }
  if (issue) return issue;
  if (!branches.empty()) {
    // Collects all the unknown names into one message, so branches X and Y give "X, Y". Names are
    // looked up trimmed but shown as they were typed.
    std::string unknown;
    for (const auto& [name, weight] : branches) {
      if (!in_catalogue(trim(name))) unknown += (unknown.empty() ? "" : ", ") + name;
    }
    if (!unknown.empty()) return "Unknown Logic Tree GMPE(s): " + unknown;
    return std::nullopt;
  }
  const std::string name(trim(form.gmpe_name.text()));
  if (name.empty()) return "A GMPE must be selected.";
  if (!in_catalogue(name)) return "Unknown GMPE: " + name;
  return std::nullopt;
}

// What a run would refuse in the levels that the report's own checks let through (their order).
std::optional<std::string> run_level_refusal(const std::string& levels) {
  try {
    // Called only for its exception; the parsed levels are not needed here.
    checked_intensity_levels(levels);
  } catch (const std::invalid_argument& error) {
    return error.what();
  }
  return std::nullopt;
}

std::vector<std::string> analysis_issues(const FormVariables& form) {
  const std::string measure = ascii_upper(trim(form.intensity_measure.text()));
  std::vector<std::string> issues;
  if (is_blank(form.project_file.text())) issues.emplace_back("Project file is required.");
  if (measure != "PGA" && measure != "SA") issues.emplace_back("Intensity measure must be PGA or SA.");
  // One try covers both the levels and the period, so text that cannot be parsed in either gives
  // the same message.
  try {
    const std::vector<double> levels = parse_form_number_list(form.intensity_levels.text());
    bool all_positive = true;
    for (const double level : levels) all_positive = all_positive && level > 0.0;
    if (levels.size() < 2 || !all_positive) {
      issues.emplace_back("Intensity levels must contain at least two positive values.");
    } else if (std::optional<std::string> refusal = run_level_refusal(form.intensity_levels.text())) {
      issues.push_back(std::move(*refusal));
    }
    // The period is parsed only for SA, so whatever stands in that field does not matter for PGA.
    if (measure == "SA" && !(parse_form_number(form.sa_period.text()) > 0.0)) {
      issues.emplace_back("SA period must be greater than zero.");
    }
  } catch (const std::invalid_argument&) {
    issues.emplace_back("Analysis intensity levels / period must be numeric.");
  }
  return issues;
}

}  // namespace

// Lists the issues in the order site, sources, GMPE, analysis, and the report shows them in that
// order. An empty list means that these checks passed; validate_input_ui still builds the project
// afterwards to catch the rest.
std::vector<std::string> input_issues(const FormVariables& form, const SourceStore& sources) {
  std::vector<std::string> issues = site_issues(form);
  const std::string type = ascii_lower(trim(form.source_type.text()));
  // Without a supported type there is no source list to read, so both source issues are added
  // directly and source_issue is not called.
  if (type != "point" && type != "fault" && type != "area") {
    issues.emplace_back("A supported seismic source type must be selected.");
    issues.emplace_back("At least one seismic source is required.");
  } else if (std::optional<std::string> issue = source_issue(form, sources)) {
    issues.push_back(std::move(*issue));
  }
  if (std::optional<std::string> issue = gmpe_issue(form)) issues.push_back(std::move(*issue));
  for (std::string& issue : analysis_issues(form)) issues.push_back(std::move(issue));
  return issues;
}

// Call it only for a form without issues, because the site numbers and the branches are read again
// here and bad ones throw. Weights are shown with three decimals, so branches X and Y at 0.6 and
// 0.4 give "X=0.600, Y=0.400".
std::string ready_input_summary(const FormVariables& form, std::size_t source_count) {
  std::string model;
  const std::vector<GmpeBranchChoice> branches = active_logic_tree_branches(form);
  if (branches.empty()) {
    model = "GMPE: " + form.gmpe_name.text();
  } else {
    model = "GMPE Logic Tree: ";
    for (std::size_t i = 0; i < branches.size(); ++i) {
      model += (i > 0 ? ", " : "") + branches[i].first + "=" + format_fixed(branches[i].second, 3);
    }
  }
  return "Project: " + form.project_name.text() + "\nSite: " + form.site_name.text() + " (" +
         format_fixed(form_number(form.site_latitude), 5) + ", " + format_fixed(form_number(form.site_longitude), 5) +
         ")\nVs30: " + format_general(form_number(form.site_vs30)) + " m/s\nSource type: " + form.source_type.text() +
         "\nNumber of sources: " + std::to_string(source_count) + "\n" + model +
         "\nIntensity measure: " + form.intensity_measure.text() +
         "\n\nThe project is structurally ready for Solution Manager.";
}

// Changes nothing in the form: it either returns a complete set of texts or throws, so
// load_project can call it before touching any field.
ProjectFormValues project_form_values(const Project& project) {
  const std::vector<ModeledSourcePtr>& sources = project.sources();
  if (sources.empty()) throw ValidationError("The project has no seismic source for the Input Manager to show.");
  // The first source sets the kind for the whole project, because the form selects one source type
  // at a time; the loop below refuses a project with a source of another kind.
  const std::string_view kind = source_kind(*sources.front());
  const Site& site = project.site();
  ProjectFormValues values{.project_name = QString::fromStdString(project.name()),
                           .site_name = QString::fromStdString(site.name()),
                           .site_latitude = text(site.latitude()),
                           .site_longitude = text(site.longitude()),
                           .site_vs30 = text(site.vs30()),
                           .source_type = kind == "point"   ? "Point"
                                          : kind == "fault" ? "Fault"
                                                            : "Area"};
  for (const ModeledSourcePtr& source : sources) {
    if (source_kind(*source) != kind) {
      throw ValidationError("The Input Manager edits projects of one source kind; this project mixes them.");
    }
    if (const auto* point = dynamic_cast<const PointSource*>(source.get()))
      values.entries.push_back(point_entry(*point));
    if (const auto* fault = dynamic_cast<const FaultSource*>(source.get()))
      values.entries.push_back(fault_entry(*fault));
    if (const auto* area = dynamic_cast<const AreaSource*>(source.get())) values.entries.push_back(area_entry(*area));
  }
  std::optional<SharedAreaValues> shared;
  // The form has one set of these values for all area sources, so they are taken from the first.
  // If a later source has another depth, it is rebuilt with the first one's depth and no longer
  // matches the file in the comparison below.
  if (const auto* area = dynamic_cast<const AreaSource*>(sources.front().get())) {
    shared = SharedAreaValues{.hypocentral_depth_km = area->hypocentral_depth_km(),
                              .annulus_width_km = area->annulus_width_km(),
                              .annulus_angular_step_degrees = area->annulus_angular_step_degrees(),
                              .occurrence_model = area->occurrence_model(),
                              .rake_degrees = area->rake_degrees().value_or(0.0)};
    values.hypocentral_depth = text(shared->hypocentral_depth_km);
    values.annulus_width = text(shared->annulus_width_km);
    values.angular_step = text(shared->annulus_angular_step_degrees);
    values.occurrence_model = QString::fromStdString(shared->occurrence_model);
    values.rake = text(shared->rake_degrees);
  }
  // The editors must give back exactly the sources of the file.
  std::vector<GuiSourceEntry> rebuilt = kind == "point"   ? as_entries(point_source_inputs(values.entries))
                                        : kind == "fault" ? as_entries(fault_source_inputs(values.entries))
                                                          : as_entries(area_source_inputs(values.entries, *shared));
  for (std::size_t i = 0; i < sources.size(); ++i) {
    // The rebuilt sources keep the order of the file, so the same index means the same source. The
    // comparison covers everything to_dict() writes, and a setting the form cannot hold stops the
    // project from opening instead of being lost at the next save.
    if (build(rebuilt[i])->to_dict() != sources[i]->to_dict()) {
      throw ValidationError("Source " + std::to_string(i + 1) +
                            " uses settings the Input Manager cannot edit, so the project was not opened in the form.");
    }
  }
  return values;
}

// Expects values that project_form_values has already checked, and the comparisons below use the
// exact type names it writes. Only the source list of that type is replaced; the other two keep
// their entries.
void apply_project_form_values(const ProjectFormValues& values, FormVariables& form, SourceStore& sources) {
  form.project_name.set_value(values.project_name);
  form.site_name.set_value(values.site_name);
  form.site_latitude.set_value(values.site_latitude);
  form.site_longitude.set_value(values.site_longitude);
  form.site_vs30.set_value(values.site_vs30);
  form.source_type.set_value(values.source_type);
  if (values.source_type == "Point") sources.point = values.entries;
  if (values.source_type == "Fault") sources.fault = values.entries;
  // The shared fields are filled only for area projects, so opening a point or fault project
  // leaves the form's earlier area settings in place.
  if (values.source_type == "Area") {
    sources.area = values.entries;
    form.hypocentral_depth.set_value(values.hypocentral_depth);
    form.annulus_width.set_value(values.annulus_width);
    form.angular_step.set_value(values.angular_step);
    form.occurrence_model.set_value(values.occurrence_model);
    form.rake.set_value(values.rake);
  }
}

}  // namespace velmora::gui
