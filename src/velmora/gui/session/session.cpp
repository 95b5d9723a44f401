/*
 * Carries out the operations behind the desktop window: building, saving and loading projects,
 * running hazard curves, summarising them and writing them out. A state-changing operation takes a
 * ticket, works on local objects without holding the lock, and hands its outcome to commit, so a
 * long calculation does not block readers. Single runs and summaries share run_curve, and a
 * summary repeats it with higher levels until its rarest return period is covered. Exports work
 * from results held by the operation itself or by a snapshot, so a commit in between cannot change
 * what is written.
 */
#include "velmora/gui/session/session.hpp"

#include <algorithm>
#include <limits>
#include <type_traits>
#include <utility>
#include <variant>

#include "velmora/core/format.hpp"
#include "velmora/core/json_values.hpp"
#include "velmora/core/text.hpp"
#include "velmora/gui/session/engineering_bundle.hpp"
#include "velmora/results/result_name.hpp"
#include "velmora/runner/project_runner.hpp"

namespace velmora {
namespace {

// A summary's curve runs: the requested levels, then at most this many extensions.
constexpr int MAX_LEVEL_EXTENSIONS = 6;
constexpr double MAX_EXTENDED_LEVEL_G = 20.0;

ModeledSourcePtr built_source(const GuiSourceEntry& entry) {
  return std::visit(
      [](const auto& source) -> ModeledSourcePtr {
        using Entry = std::decay_t<decltype(source)>;
        // The branch has to be chosen at compile time, because the pointer alternative has no
        // build_source to call. A source built already is shared, not copied.
        if constexpr (std::is_same_v<Entry, ModeledSourcePtr>) {
          return source;
        } else {
          // The type is deduced from what the record builds, so the object is allocated as its
          // concrete source type before it is converted to the common pointer.
          return std::make_shared<const decltype(source.build_source())>(source.build_source());
        }
      },
      entry);
}

// Takes the built sources separately and ignores input.sources, which lets the mixed and the
// area-only inputs share it.
template <typename Source>
Project site_project(const GuiSiteProjectInput<Source>& input, std::vector<ModeledSourcePtr> sources) {
  return Project(
      {.name = std::string(trim(input.project_name)),
       .site = Site(std::string(trim(input.site_name)), input.site_latitude, input.site_longitude, input.site_vs30),
       .sources = std::move(sources)});
}

void require_project_path(const std::filesystem::path& project_file) {
  if (is_blank(project_file.string())) throw std::invalid_argument("Project file path is required.");
}

// The name a summary shows: the model's, or the logic tree's branches with their weights.
std::string summary_gmpe_name(const GuiRunConfiguration& configuration) {
  return model_display_name(configuration.gmpe_name, configuration.logic_tree_branches);
}

// The results must come from a run with this configuration's result name: the lookup uses the slug
// of that name and dereferences the match without a test. Callers hold the results for as long as
// they use the returned reference.
const HazardCurve& curve_of(const ProjectResults& results, const GuiRunConfiguration& configuration) {
  return *results.hazard_curves().find(result_slug(configuration.result_name));
}

// Zero rates are skipped, so 0.02, 0.003, 0 gives 0.003. A curve with no positive rate gives
// infinity, which lies above any finite target and so asks for further levels.
double smallest_positive_rate(const HazardCurve& curve) {
  double smallest = std::numeric_limits<double>::infinity();
  for (const double rate : curve.annual_exceedance_rates()) {
    if (rate > 0.0) smallest = std::min(smallest, rate);
  }
  return smallest;
}

// What a project holds, without the identity and creation time a newly saved copy gets.
Json project_content(const Project& project) {
  Json content = project.to_dict();
  content.erase("project_id");
  content.erase("created_utc");
  return content;
}

std::vector<std::string> all_formats() { return {"standard", "machine_readable", "explainable"}; }

}  // namespace

// What one summary was computed from, kept together and never changed after it is built. Both
// configurations are stored so that a later bundle request can match either form; they are equal
// when no extension was needed.
struct VelmoraGuiSession::SummaryRun {
  GuiSolutionSummary summary;
  GuiRunConfiguration requested;  // as the caller gave it, before any level extension
  GuiRunConfiguration extended;   // as it last ran, the levels extended (the session's configuration)
  std::shared_ptr<const Project> project;
  std::shared_ptr<const ProjectResults> results;  // of the run the summary was read from
};

// One consistent set of remembered fields. Large objects are held by shared pointer, so the copy
// made for each commit is cheap. A later run replaces results and configuration but leaves
// last_summary alone, so the summary may belong to older results than the ones beside it.
struct VelmoraGuiSession::State {
  std::shared_ptr<const Project> project;
  std::shared_ptr<const ProjectResults> results;
  std::optional<GuiRunConfiguration> configuration;
  std::shared_ptr<const SummaryRun> last_summary;
};

// Starts with an empty state, not a null pointer, so snapshots can be dereferenced without a test.
VelmoraGuiSession::VelmoraGuiSession() : state_(std::make_shared<const State>()) {}

// The atomic increment gives concurrent callers different tickets. The first is 1, above the
// initial committed ticket 0. An operation that fails simply leaves a gap in the numbers, which
// does no harm.
VelmoraGuiSession::Ticket VelmoraGuiSession::begin_operation() noexcept { return ++next_ticket_; }

// The lock covers only the pointer copy. The state returned stays alive and unchanged however many
// commits follow.
std::shared_ptr<const VelmoraGuiSession::State> VelmoraGuiSession::snapshot() const {
  const std::lock_guard lock(mutex_);
  return state_;
}

// The change runs while the mutex is held, so it must stay short and must not call back into
// snapshot or commit: the mutex is not recursive.
template <typename Change>
void VelmoraGuiSession::commit(Ticket ticket, Change&& change) {
  const std::lock_guard lock(mutex_);
  // Suppose A holds ticket 4 and B ticket 5. If B commits first, A's change is dropped without an
  // error; if A commits first, B still replaces it.
  if (ticket < committed_ticket_) return;
  // Working on a copy means that a change that throws leaves both the state and the committed
  // ticket as they were.
  State next = *state_;
  std::forward<Change>(change)(next);
  state_ = std::make_shared<const State>(std::move(next));
  committed_ticket_ = ticket;
}

// Each accessor takes its own snapshot, so two calls in a row may see the outcomes of different
// operations.
std::shared_ptr<const Project> VelmoraGuiSession::project() const { return snapshot()->project; }
std::shared_ptr<const ProjectResults> VelmoraGuiSession::results() const { return snapshot()->results; }
std::optional<GuiRunConfiguration> VelmoraGuiSession::configuration() const { return snapshot()->configuration; }
std::optional<GuiSolutionSummary> VelmoraGuiSession::last_summary() const {
  const std::shared_ptr<const State> state = snapshot();
  if (!state->last_summary) return std::nullopt;
  return state->last_summary->summary;
}

Project VelmoraGuiSession::keep_saved_project(Ticket ticket, Project project,
                                              const std::filesystem::path& project_file) {
  // Saving comes before the commit, so a failed write throws with the remembered project
  // untouched. The file stays written even if a newer operation then causes the commit to be
  // dropped.
  project.save_json(expand_home(project_file));
  auto kept = std::make_shared<const Project>(project);
  commit(ticket, [&](State& state) { state.project = std::move(kept); });
  return project;
}

Project VelmoraGuiSession::build_sources_project(const GuiSourcesProjectInput& input) {
  std::vector<ModeledSourcePtr> sources;
  // All entries are built before the project is assembled, so a record that fails to build throws
  // before any file is written.
  for (const GuiSourceEntry& entry : input.sources) sources.push_back(built_source(entry));
  if (sources.empty()) throw std::invalid_argument("At least one seismic source is required.");
  return site_project(input, std::move(sources));
}

Project VelmoraGuiSession::create_sources_project(const GuiSourcesProjectInput& input) {
  // Taken before the building and saving, so that precedence follows the order in which operations
  // started, not the order in which they finished.
  const Ticket ticket = begin_operation();
  return keep_saved_project(ticket, build_sources_project(input), input.project_file);
}

Project VelmoraGuiSession::create_area_project(const GuiAreaProjectInput& input) {
  const Ticket ticket = begin_operation();
  if (input.sources.empty()) throw std::invalid_argument("At least one area source is required.");
  require_project_path(input.project_file);
  std::vector<ModeledSourcePtr> sources;
  for (const GuiAreaSourceInput& source : input.sources) {
    sources.push_back(std::make_shared<const AreaSource>(source.build_source()));
  }
  return keep_saved_project(ticket, site_project(input, std::move(sources)), input.project_file);
}

Project VelmoraGuiSession::create_project(const GuiProjectInput& inputs, const std::filesystem::path& project_file) {
  const Ticket ticket = begin_operation();
  Project project = inputs.build_project();
  require_project_path(project_file);
  return keep_saved_project(ticket, std::move(project), project_file);
}

Project VelmoraGuiSession::load_project(const std::filesystem::path& project_file) {
  const Ticket ticket = begin_operation();
  // Reading happens before the commit, so a file that cannot be loaded leaves the remembered
  // project in place.
  auto project = std::make_shared<const Project>(Project::load_json(project_file));
  commit(ticket, [&](State& state) { state.project = project; });
  return *project;
}

namespace {

// One curve run of a configuration over a project read already.
std::shared_ptr<const ProjectResults> run_curve(const Project& project, const GmpeOrLogicTree& gmpe,
                                                const GuiRunConfiguration& configuration) {
  // The result name given here is the one curve_of later looks up by its slug. The model is passed
  // in ready-made so that a summary builds it once for all its runs.
  return std::make_shared<const ProjectResults>(run_project_hazard_curve(
      {
          .project = project,
          .gmpe = gmpe,
          .intensity_levels = configuration.intensity_levels,
          .intensity_measure = configuration.intensity_measure,
          .unit = configuration.unit,
          .period_s = configuration.period_s,
      },
      configuration.result_name));
}

}  // namespace

ProjectResults VelmoraGuiSession::run(const GuiRunConfiguration& configuration, const CalculationControl& control) {
  const Ticket ticket = begin_operation();
  control.throw_if_cancelled();
  control.report(0, 1);
  // Read outside the try block: when the file itself fails to load there is no project to keep,
  // and the state does not change.
  auto project = std::make_shared<const Project>(Project::load_json(configuration.project_file));
  std::shared_ptr<const ProjectResults> results;
  try {
    // The model is built inside the try block, so a failure there also keeps the project that was
    // read.
    results = run_curve(*project, gmpe_or_logic_tree(configuration.gmpe_name, configuration.logic_tree_branches),
                        configuration);
  } catch (const CalculationCancelled&) {
    // This handler must come before the general one, which would otherwise commit the project of a
    // cancelled run.
    throw;
  } catch (...) {
    commit(ticket, [&](State& state) { state.project = project; });
    throw;
  }
  // The last point at which a cancellation is honoured; from the commit on, the run counts as
  // done.
  control.throw_if_cancelled();
  commit(ticket, [&](State& state) {
    state.project = project;
    state.results = results;
    state.configuration = configuration;
  });
  control.report(1, 1);
  return *results;
}

// Runs the requested levels, extends them while the curve stays above the target rate, then reads
// the intensity for each return period from the final curve.
std::shared_ptr<const VelmoraGuiSession::SummaryRun> VelmoraGuiSession::compute_summary(
    const GuiRunConfiguration& configuration, const std::vector<double>& return_periods,
    const CalculationControl& control) {
  const Ticket ticket = begin_operation();
  constexpr std::size_t MAX_RUNS = MAX_LEVEL_EXTENSIONS + 1;
  control.throw_if_cancelled();
  control.report(0, MAX_RUNS);
  // The longest period sets the target: 475, 975 and 2475 years give 1/2475, about 0.0004. With no
  // periods the target stays infinite and no extension is made.
  double target_rate = std::numeric_limits<double>::infinity();
  for (const double years : return_periods) target_rate = std::min(target_rate, 1.0 / years);

  // One reading of the project serves every extension: a save during the summary changes nothing.
  auto project = std::make_shared<const Project>(Project::load_json(configuration.project_file));
  GuiRunConfiguration last_run = configuration;
  std::shared_ptr<const ProjectResults> results;
  try {
    const GmpeOrLogicTree gmpe = gmpe_or_logic_tree(configuration.gmpe_name, configuration.logic_tree_branches);
    results = run_curve(*project, gmpe, last_run);
    control.report(1, MAX_RUNS);
    for (std::size_t extensions = 0; extensions < MAX_LEVEL_EXTENSIONS; ++extensions) {
      const double last_level = last_run.intensity_levels.back();
      // Extends only while both hold: the lowest positive rate is still above the target, and the
      // top level has room to grow. With a target of 0.0004, a curve ending at 0.003 goes on and
      // one ending at 0.0003 stops.
      if (!(smallest_positive_rate(curve_of(*results, last_run)) > target_rate && last_level < MAX_EXTENDED_LEVEL_G)) {
        break;
      }
      // Doubling is clipped at the limit: starting from 0.5, the added levels are 1, 2, 4, 8, 16
      // and 20, which uses up all six extensions.
      const double next_level = std::min(2.0 * last_level, MAX_EXTENDED_LEVEL_G);
      // Doubling does not raise a level of zero or below, so stop here instead of appending a
      // level that breaks the increasing order.
      if (!(next_level > last_level)) break;
      control.throw_if_cancelled();
      // Extended in a copy that becomes last_run only after its run succeeds. That keeps last_run
      // and results a matching pair if the calculation throws.
      GuiRunConfiguration extended = last_run;
      extended.intensity_levels.push_back(next_level);
      results = run_curve(*project, gmpe, extended);
      last_run = std::move(extended);
      // The index starts at 0 and the first run was already reported as 1, so the first extension
      // reports 2.
      control.report(extensions + 2, MAX_RUNS);
    }
  } catch (const CalculationCancelled&) {
    throw;
  } catch (...) {
    // If an extension fails, the last completed run is kept with its own configuration; if the
    // first run fails, results is null and only the project is kept. The previous summary stays in
    // both cases.
    commit(ticket, [&](State& state) {
      state.project = project;
      if (results) {
        state.results = results;
        state.configuration = last_run;
      }
    });
    throw;
  }
  control.throw_if_cancelled();

  const HazardCurve& curve = curve_of(*results, last_run);
  // Levels and rates come from the final curve, so they include the added levels.
  GuiSolutionSummary summary{.project_name = results->project_name(),
                             .gmpe_name = summary_gmpe_name(configuration),
                             .intensity_measure = last_run.intensity_measure,
                             .period_s = last_run.period_s,
                             .result_name = last_run.result_name,
                             .intensity_levels = curve.intensity_levels(),
                             .annual_exceedance_rates = curve.annual_exceedance_rates()};
  for (const double years : return_periods) {
    const double rate = 1.0 / years;
    std::optional<double> intensity;
    try {
      // A rate for which the curve throws a ValidationError leaves its intensity absent, so one
      // such period does not cost the others their results.
      intensity = curve.intensity_at_annual_rate(rate);
    } catch (const ValidationError&) {
    }
    summary.return_period_results.push_back(
        {.return_period_years = years, .annual_exceedance_rate = rate, .intensity_g = intensity});
  }
  auto run = std::make_shared<const SummaryRun>(SummaryRun{.summary = std::move(summary),
                                                           .requested = configuration,
                                                           .extended = last_run,
                                                           .project = project,
                                                           .results = results});
  // All four fields change in a single commit, so readers never see the new summary beside the
  // previous results.
  commit(ticket, [&](State& state) {
    state.project = project;
    state.results = results;
    state.configuration = last_run;
    state.last_summary = run;
  });
  // Jumps to the full count even when fewer runs were needed: after two runs the progress goes
  // from 2 to 7.
  control.report(MAX_RUNS, MAX_RUNS);
  return run;
}

GuiSolutionSummary VelmoraGuiSession::solution_summary(const GuiRunConfiguration& configuration,
                                                       const std::optional<std::vector<double>>& return_periods,
                                                       const CalculationControl& control) {
  return compute_summary(configuration, return_periods ? *return_periods : default_return_periods(), control)->summary;
}

GuiWorkflowReceipt VelmoraGuiSession::run_and_export(const GuiRunConfiguration& configuration,
                                                     const std::filesystem::path& output_directory,
                                                     const CalculationControl& control) {
  // Exports the copy returned by run, not the remembered results, which another thread may have
  // replaced in the meantime.
  const ProjectResults results = run(configuration, control);
  const OutputReceipt receipt = export_package(results, output_directory, all_formats());
  const HazardCurve& curve = curve_of(results, configuration);
  return {.project_name = results.project_name(),
          .gmpe_name = configuration.gmpe_name,
          .result_name = configuration.result_name,
          .intensity_levels = curve.intensity_levels(),
          .annual_exceedance_rates = curve.annual_exceedance_rates(),
          .output_root = receipt.root,
          .input_hash = receipt.input_hash,
          .result_hash = receipt.result_hash};
}

GmpeAttenuationCurves VelmoraGuiSession::gmpe_attenuation_curves(const GmpeAttenuationRequest& request) const {
  // The qualification is needed: inside the class the unqualified name would find this member and
  // call it again.
  return velmora::gmpe_attenuation_curves(request);
}

GuiHazardMap VelmoraGuiSession::hazard_map(const GuiHazardMapRequest& request,
                                           const CalculationControl& control) const {
  return hazard_map_grid(request, control);
}

std::filesystem::path VelmoraGuiSession::export_engineering_bundle(const GuiRunConfiguration& configuration,
                                                                   const std::filesystem::path& output_directory,
                                                                   const std::vector<double>& return_periods,
                                                                   const CalculationControl& control) {
  std::filesystem::path output = expand_home(output_directory);
  // Holding this pointer keeps the summary and its results alive while they are compared and
  // written, even if a newer summary is committed.
  std::shared_ptr<const SummaryRun> run = snapshot()->last_summary;
  // The summary serves only the very request it answered (as the caller gave it, or extended as
  // configuration() gives it back), over the same project content.
  const bool reusable =
      run && (run->requested == configuration || run->extended == configuration) &&
      project_content(*run->project) == project_content(Project::load_json(configuration.project_file));
  // The tests above run in order of cost: a missing summary or a different configuration settles
  // the matter before the project file is read. A recomputed summary is also committed to the
  // session.
  if (!reusable) run = compute_summary(configuration, return_periods, control);
  std::filesystem::create_directories(output);
  // The package must be written first, because the engineering files take its receipt.
  const OutputReceipt package = export_package(*run->results, output / "velmora_package", all_formats());
  write_engineering_files(output, run->summary, package);
  return output;
}

OutputReceipt VelmoraGuiSession::export_results(const std::filesystem::path& output_directory,
                                                const std::vector<std::string>& formats) const {
  // The pointer is taken once, so the null test and the export see the same results even if a run
  // commits in between.
  const std::shared_ptr<const ProjectResults> results = snapshot()->results;
  if (!results) throw SessionStateError("Run a solution before exporting results.");
  return export_package(*results, output_directory, formats);
}

// The common way out for packages, which is why the tilde is expanded here. A bundle's path
// arrives expanded already, and a path without a leading tilde passes through unchanged.
OutputReceipt VelmoraGuiSession::export_package(const ProjectResults& results,
                                                const std::filesystem::path& output_directory,
                                                const std::vector<std::string>& formats) const {
  return OutputManager().export_results(results, expand_home(output_directory), {.formats = formats});
}

}  // namespace velmora
