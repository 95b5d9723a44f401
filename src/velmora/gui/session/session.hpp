#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "velmora/core/errors.hpp"
#include "velmora/core/sources/project.hpp"
#include "velmora/gui/session/attenuation_curves.hpp"
#include "velmora/gui/session/calculation_control.hpp"
#include "velmora/gui/session/hazard_map_grid.hpp"
#include "velmora/gui/session/input_records.hpp"
#include "velmora/gui/session/run_configuration.hpp"
#include "velmora/gui/session/session_records.hpp"
#include "velmora/output/output_manager.hpp"
#include "velmora/results/project_results.hpp"

namespace velmora {

// An operation that needs an earlier one: exporting before any run.
class SessionStateError : public std::runtime_error, public VelmoraError {
 public:
  explicit SessionStateError(const std::string& message) : std::runtime_error(message) {}
};

// A source of the multi-source editors: a form record to build, or a source built already.
using GuiSourceEntry = std::variant<GuiPointSourceInput, GuiFaultSourceInput, GuiAreaSourceInput, ModeledSourcePtr>;

// A site with a list of sources, saved as a project file.
template <typename Source>
struct GuiSiteProjectInput {
  std::string project_name;
  std::string site_name;
  double site_latitude;
  double site_longitude;
  double site_vs30;
  std::vector<Source> sources;
  std::filesystem::path project_file;
};
using GuiSourcesProjectInput = GuiSiteProjectInput<GuiSourceEntry>;
using GuiAreaProjectInput = GuiSiteProjectInput<GuiAreaSourceInput>;

// The application layer under the desktop window: form values in, validated projects, runs,
// summaries, attenuation curves, map grids and result bundles out. No widgets; any thread may call
// it.
//
// The session remembers the last project, results, run configuration and summary as one immutable
// state, replaced as a whole under a lock: a reader always sees the fields of one operation. Each
// operation that changes the state takes a ticket when it starts and commits only if no operation
// started after it has committed, so a run that was cancelled in the window but is still finishing
// can never replace (or mix into) the state of a newer one. A summary keeps the results it was
// computed from, so a bundle always writes a summary beside its own results.
//
// File paths given as arguments have a leading tilde expanded (load_project's excepted).
class VelmoraGuiSession {
 public:
  VelmoraGuiSession();

  // Builds the form records, saves the project (creating parent folders) and keeps it. No source:
  // std::invalid_argument "At least one seismic source is required.".
  Project create_sources_project(const GuiSourcesProjectInput& input);
  // The project create_sources_project would save, built and checked the same way but neither
  // written nor kept: what a run compares with the project file before deciding to write it.
  static Project build_sources_project(const GuiSourcesProjectInput& input);
  // The same for area sources: "At least one area source is required." before anything is built,
  // then "Project file path is required." for a blank path.
  Project create_area_project(const GuiAreaProjectInput& input);
  // inputs.build_project(), then "Project file path is required." for a blank path, save and keep.
  Project create_project(const GuiProjectInput& inputs, const std::filesystem::path& project_file);
  // Reads the project file (its path as given) and keeps the project.
  Project load_project(const std::filesystem::path& project_file);

  // Reads the project file once, runs its hazard curve with the model or logic tree of the
  // configuration, and keeps project, results and configuration. A failing calculation keeps the
  // project read; a cancelled one changes nothing.
  ProjectResults run(const GuiRunConfiguration& configuration, const CalculationControl& control = {});

  // A run whose levels are extended upwards (doubling, at most 6 times, never past 20 g) until the
  // curve reaches the smallest rate of the return periods (default: default_return_periods()),
  // and the intensity at each period. The project file is read once for all extensions. Keeps the
  // project, the results and configuration of the last run, and the summary. Progress counts curve
  // runs out of 7; the cancel flag is read before each.
  GuiSolutionSummary solution_summary(const GuiRunConfiguration& configuration,
                                      const std::optional<std::vector<double>>& return_periods = std::nullopt,
                                      const CalculationControl& control = {});

  // run, then export_results of those results into the directory with every format.
  GuiWorkflowReceipt run_and_export(const GuiRunConfiguration& configuration,
                                    const std::filesystem::path& output_directory,
                                    const CalculationControl& control = {});

  // MODEL 1 curves (attenuation_curves.hpp). Changes no state.
  GmpeAttenuationCurves gmpe_attenuation_curves(const GmpeAttenuationRequest& request) const;
  // A MODEL 3/4 grid (hazard_map_grid.hpp). Changes no state.
  GuiHazardMap hazard_map(const GuiHazardMapRequest& request, const CalculationControl& control = {}) const;

  // The engineering bundle in `output_directory`: the output package in "velmora_package" and the
  // bundle's own files (engineering_bundle.hpp). The last summary is reused only when it was made
  // for exactly this configuration (levels and branches included) from a project file whose
  // content is still the same (its identity and creation time aside, as a save renews them); otherwise a new summary is
  // computed, and nothing is written until it is complete. The package is written from the summary's own results.
  // Returns the directory.
  std::filesystem::path export_engineering_bundle(const GuiRunConfiguration& configuration,
                                                  const std::filesystem::path& output_directory,
                                                  const std::vector<double>& return_periods = {475.0, 975.0, 2475.0},
                                                  const CalculationControl& control = {});

  // The last results as an output package (output_manager.hpp; never overwrites). Without
  // results: SessionStateError "Run a solution before exporting results.".
  OutputReceipt export_results(const std::filesystem::path& output_directory,
                               const std::vector<std::string>& formats = {"standard", "machine_readable",
                                                                          "explainable"}) const;

  // The remembered fields; absent (null) until an operation sets them.
  std::shared_ptr<const Project> project() const;
  std::shared_ptr<const ProjectResults> results() const;
  std::optional<GuiRunConfiguration> configuration() const;
  std::optional<GuiSolutionSummary> last_summary() const;

 private:
  struct SummaryRun;
  struct State;
  using Ticket = std::uint64_t;

  Ticket begin_operation() noexcept;
  std::shared_ptr<const State> snapshot() const;
  // Replaces the state by a changed copy unless an operation started later has committed already.
  template <typename Change>
  void commit(Ticket ticket, Change&& change);

  Project keep_saved_project(Ticket ticket, Project project, const std::filesystem::path& project_file);
  std::shared_ptr<const SummaryRun> compute_summary(const GuiRunConfiguration& configuration,
                                                    const std::vector<double>& return_periods,
                                                    const CalculationControl& control);
  OutputReceipt export_package(const ProjectResults& results, const std::filesystem::path& output_directory,
                               const std::vector<std::string>& formats) const;

  mutable std::mutex mutex_;
  std::shared_ptr<const State> state_;
  Ticket committed_ticket_ = 0;
  std::atomic<Ticket> next_ticket_{0};
};

}  // namespace velmora
