/*
 * Builds a checked Job from JSON: load_job_file reads and parses the file, then read_job passes
 * the document through one helper for each part of the job. The helpers work on DocumentValue,
 * whose fail and at_path tie a refusal to the place in the job that caused it. The order of the
 * steps matters: user models are registered before models are created by name, measures are read
 * before the checks that need them, and output names are checked last, when the whole job is
 * known.
 */
#include "velmora/jobs/job_file.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <variant>

#include "velmora/core/document_value.hpp"
#include "velmora/core/errors.hpp"
#include "velmora/core/format.hpp"
#include "velmora/core/hazard/poisson.hpp"
#include "velmora/core/json_reader.hpp"
#include "velmora/core/json_values.hpp"
#include "velmora/core/read_file.hpp"
#include "velmora/gmpe/registry.hpp"
#include "velmora/jobs/job_output_names.hpp"
#include "velmora/jobs/site_list.hpp"
#include "velmora/output/output_manager.hpp"

namespace velmora {
namespace fs = std::filesystem;
namespace {

// A file named by the job, relative to the job's folder, within the size cap.
std::string read_job_input(const DocumentValue& value, const fs::path& base_folder) {
  // By the rule of the path operator, an absolute name replaces the base folder instead of being
  // joined to it.
  const fs::path path = base_folder / value.text();
  return value.at_path([&] {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    // When the size cannot be had, the cap is passed over and read_file deals with the path.
    if (!error && size > MAX_JOB_INPUT_BYTES) {
      throw ValidationError("file is larger than " + std::to_string(MAX_JOB_INPUT_BYTES) + " bytes.");
    }
    return read_file(path);
  });
}

std::shared_ptr<const Project> read_project(const DocumentValue& job, const fs::path& base_folder) {
  const std::optional<DocumentValue> file = job.find("project_file");
  const std::optional<DocumentValue> inline_project = job.find("project");
  // The two flags are equal both when neither key is given and when both are, so one test refuses
  // both cases.
  if (file.has_value() == inline_project.has_value()) {
    job.fail("A job needs exactly one of \"project_file\" and \"project\"");
  }
  if (inline_project) {
    return inline_project->at_path(
        [&] { return std::make_shared<const Project>(Project::from_dict(inline_project->json())); });
  }
  const std::string text = read_job_input(*file, base_folder);
  return file->at_path([&] { return std::make_shared<const Project>(Project::from_dict(parse_json_strict(text))); });
}

// Registers the user models and returns their definitions' texts.
std::vector<std::string> register_user_models(const DocumentValue& job, const fs::path& base_folder) {
  // Registration changes the process's model registry as the loop runs, and nothing here takes it
  // back if a later part of the job is refused.
  std::vector<std::string> texts;
  const std::optional<DocumentValue> files = job.find("user_models");
  if (!files) return texts;
  for (const DocumentValue& file : files->items(MAX_JOB_USER_MODELS)) {
    std::string text = read_job_input(file, base_folder);
    // The text is parsed before it is moved into the list, since it cannot be relied on after the
    // move.
    file.at_path([&] { return create_user_defined_gmpe(parse_json_strict(text)); });
    texts.push_back(std::move(text));
  }
  return texts;
}

// A model entry as the run's record gives it: its name, its options ({} for none), its weight.
Json model_entry(const DocumentValue& model) {
  Json entry = {{"name", model.at("name").json()}};
  const std::optional<DocumentValue> options = model.find("options");
  entry["options"] = options ? options->json() : Json::object();
  if (const std::optional<DocumentValue> weight = model.find("weight")) entry["weight"] = weight->json();
  return entry;
}

// {"name": ..., "options": {...}} and, in a logic tree, "weight".
GmpePtr read_model(const DocumentValue& model, bool weighted) {
  // The allowed keys depend on the place: "weight" belongs to a logic-tree branch, and on a single
  // model it is refused rather than ignored.
  if (weighted) {
    model.require_object({"name", "options", "weight"});
  } else {
    model.require_object({"name", "options"});
  }
  const DocumentValue name = model.at("name");
  const std::string type_name = name.text();
  const std::optional<DocumentValue> options = model.find("options");
  if (options && !options->json().is_object()) options->fail("must be an object");
  // The options are passed as a pointer into the job document, or null when the job gives none, so
  // the document must outlive this call.
  return model.at_path([&] { return make_gmpe(type_name, options ? &options->json() : nullptr); });
}

GmpeOrLogicTree read_gmpe(const DocumentValue& job, Json& entries) {
  const std::optional<DocumentValue> gmpe = job.find("gmpe");
  const std::optional<DocumentValue> tree = job.find("logic_tree");
  if (gmpe.has_value() == tree.has_value()) job.fail("A job needs exactly one of \"gmpe\" and \"logic_tree\"");
  if (gmpe) {
    GmpePtr model = read_model(*gmpe, false);
    // The entry is copied only after read_model has checked its keys and that its name is text;
    // the copy itself checks neither.
    entries = model_entry(*gmpe);
    return model;
  }
  entries = Json::array();
  std::vector<GmpeLogicTreeBranch> branches;
  for (const DocumentValue& branch : tree->items(MAX_JOB_BRANCHES)) {
    GmpePtr model = read_model(branch, true);
    entries.push_back(model_entry(branch));
    // The weight is optional in model_entry but required here, because at is used instead of find.
    const double weight = branch.at("weight").number();
    // Identifiers count from 1 while key paths count from 0: the list is empty for the first
    // branch, which becomes "branch-1", and logic_tree[1] becomes "branch-2".
    std::string id = "branch-" + std::to_string(branches.size() + 1);
    branches.push_back(branch.at_path([&] { return GmpeLogicTreeBranch(std::move(id), std::move(model), weight); }));
  }
  return tree->at_path([&] { return std::make_shared<const GmpeLogicTree>(std::move(branches)); });
}

// Every model computes every intensity measure of the job, checked before anything is computed: a
// measure one model lacks fails naming the model's place in the job, its logic-tree branch and its
// name, as "logic_tree[1] (branch-2, AkkarCagnan2010): This GMPE does not support SA(0.3 s). ...".
void require_measures_supported(const DocumentValue& job, const GmpeOrLogicTree& gmpe,
                                const std::vector<JobIntensityMeasure>& measures) {
  // `subject` is the model's place in the job and what names it there.
  const auto check = [&](const std::string& subject, const PgaGmpe& model) {
    for (const JobIntensityMeasure& measure : measures) {
      try {
        if (measure.period_s) {
          model.capabilities().require_sa(*measure.period_s);
        } else {
          model.capabilities().require_pga();
        }
      } catch (const UnsupportedIntensityMeasureError& error) {
        // The same exception type is thrown again with the subject put in front, so a caller that
        // catches it by type still does.
        throw UnsupportedIntensityMeasureError(fmt::format("{}: {}", subject, error.what()));
      }
    }
  };
  // A model is named as the job names it: a user model's type is the same for all of them.
  const auto job_name = [](const DocumentValue& entry) { return entry.at("name").json().get<std::string>(); };
  if (const GmpePtr* model = std::get_if<GmpePtr>(&gmpe)) {
    check(fmt::format("gmpe ({})", job_name(job.at("gmpe"))), **model);
    return;
  }
  const std::vector<GmpeLogicTreeBranch>& branches = std::get<LogicTreePtr>(gmpe)->branches();
  // Branches and entries can be paired by index because read_gmpe appends exactly one branch for
  // each element, in order.
  const std::vector<DocumentValue> entries = job.at("logic_tree").elements();
  for (std::size_t index = 0; index < branches.size(); ++index) {
    const GmpeLogicTreeBranch& branch = branches[index];
    check(fmt::format("{} ({}, {})", entries[index].path(), branch.branch_id(), job_name(entries[index])),
          *branch.gmpe());
  }
}

std::vector<JobIntensityMeasure> read_intensity_measures(const DocumentValue& job) {
  std::vector<JobIntensityMeasure> measures;
  for (const DocumentValue& entry : job.at("intensity_measures").items(MAX_JOB_INTENSITY_MEASURES)) {
    entry.require_object({"imt", "period_s", "levels"});
    const DocumentValue imt = entry.at("imt");
    const std::string name = imt.text();
    JobIntensityMeasure measure;
    if (name == "SA") {
      measure.period_s = entry.at("period_s").positive_number();
    } else if (name == "PGA") {
      // A period on PGA is refused, so a job that meant SA is not quietly run as PGA.
      if (const std::optional<DocumentValue> period = entry.find("period_s")) period->fail("is given for SA only");
    } else {
      imt.fail("must be \"PGA\" or \"SA\"");
    }
    for (const JobIntensityMeasure& earlier : measures) {
      // Measures are compared by label, not by period, because labels also name the results.
      // Periods that print alike therefore count as repeats: 0.2 and 0.2000001 both give
      // "SA(0.2)".
      if (earlier.label() == measure.label()) entry.fail("repeats the intensity measure " + measure.label());
    }
    measure.levels = entry.at("levels").increasing_positive_numbers(MAX_JOB_INTENSITY_LEVELS);
    measures.push_back(std::move(measure));
  }
  return measures;
}

// The return periods a section asks for: "return_periods_years" and "probabilities" (each
// {"probability", "years"}, converted to the return period of the same annual rate), together in
// increasing order, equal periods once.
std::vector<double> read_return_periods(const DocumentValue& section) {
  std::vector<double> periods;
  if (const std::optional<DocumentValue> years = section.find("return_periods_years")) {
    periods = years->increasing_positive_numbers(MAX_JOB_RETURN_PERIODS);
  }
  if (const std::optional<DocumentValue> probabilities = section.find("probabilities")) {
    for (const DocumentValue& entry : probabilities->items(MAX_JOB_RETURN_PERIODS)) {
      entry.require_object({"probability", "years"});
      const DocumentValue probability = entry.at("probability");
      const double p = probability.number();
      // Written as a negated range so that NaN, which fails every comparison, is refused as well.
      // The open ends matter: 0 would give a rate of zero and 1 an infinite one.
      if (!(p > 0.0 && p < 1.0)) probability.fail("must be greater than 0 and less than 1");
      const double years = entry.at("years").positive_number();
      // With Poisson occurrence the rate is -ln(1 - p) / years. For p = 0.1 in 50 years it is
      // about 0.002107 a year, which gives a return period of about 474.56 years.
      periods.push_back(1.0 / annual_rate_from_probability(p, years));
    }
  }
  if (periods.empty()) section.fail("needs \"return_periods_years\" or \"probabilities\"");
  std::sort(periods.begin(), periods.end());
  // std::unique drops only neighbours, hence the sort before it. Only exactly equal values merge,
  // so a listed 475 and the 474.56 that comes from 10% in 50 years remain two periods.
  periods.erase(std::unique(periods.begin(), periods.end()), periods.end());
  // Each source has its own cap, so together they could bring twice the limit; the merged list is
  // what must fit.
  if (periods.size() > MAX_JOB_RETURN_PERIODS) {
    section.fail("must ask for at most " + std::to_string(MAX_JOB_RETURN_PERIODS) + " return periods");
  }
  return periods;
}

double number_within(const DocumentValue& value, double low, double high) {
  const double number = value.number();
  // The negated test refuses NaN too; both limits themselves are accepted.
  if (!(number >= low && number <= high)) {
    value.fail("must be within [" + format_general(low) + ", " + format_general(high) + "]");
  }
  return number;
}

SiteGrid read_grid(const DocumentValue& grid) {
  grid.require_object({"longitude_min", "longitude_max", "latitude_min", "latitude_max", "spacing_deg", "vs30_m_s"});
  const SiteGrid sampled{
      .longitude_min = number_within(grid.at("longitude_min"), -180.0, 180.0),
      .longitude_max = number_within(grid.at("longitude_max"), -180.0, 180.0),
      .latitude_min = number_within(grid.at("latitude_min"), -90.0, 90.0),
      .latitude_max = number_within(grid.at("latitude_max"), -90.0, 90.0),
      .spacing_deg = grid.at("spacing_deg").positive_number(),
      .vs30_m_s = grid.at("vs30_m_s").positive_number(),
  };
  // Equal limits pass, so a grid may be a single row, column or point.
  if (sampled.longitude_max < sampled.longitude_min)
    grid.at("longitude_max").fail("must not be less than longitude_min");
  if (sampled.latitude_max < sampled.latitude_min) grid.at("latitude_max").fail("must not be less than latitude_min");
  // The count is worked out in floating point, so a tiny spacing gives a very large number rather
  // than a wrapped integer. It is checked here because read_maps builds the site list from this
  // grid next.
  const double count = grid_node_count(sampled.longitude_min, sampled.longitude_max, sampled.spacing_deg) *
                       grid_node_count(sampled.latitude_min, sampled.latitude_max, sampled.spacing_deg);
  if (count > static_cast<double>(MAX_JOB_MAP_SITES)) {
    // Fifteen digits keep the count distinct from the cap: with six, 1000001 would print as 1e+06.
    grid.fail("must have at most " + std::to_string(MAX_JOB_MAP_SITES) + " sites (has " + format_general(count, 15) +
              ")");
  }
  return sampled;
}

std::vector<JobMap> read_maps(const DocumentValue& job, const fs::path& base_folder) {
  std::vector<JobMap> maps;
  const std::optional<DocumentValue> entries = job.find("maps");
  if (!entries) return maps;
  for (const DocumentValue& entry : entries->items(MAX_JOB_MAPS)) {
    entry.require_object({"name", "sites_csv", "grid", "return_periods_years", "probabilities"});
    JobMap map{.name = entry.at("name").text()};
    const std::optional<DocumentValue> list = entry.find("sites_csv");
    const std::optional<DocumentValue> grid = entry.find("grid");
    // Equal flags mean that both or neither were given, and a map needs one source of sites.
    if (list.has_value() == grid.has_value()) entry.fail("exactly one of \"sites_csv\" and \"grid\" is required");
    if (grid) {
      map.grid = read_grid(*grid);
      map.sites = grid->at_path([&] { return grid_sites(*map.grid); });
    } else {
      const std::string text = read_job_input(*list, base_folder);
      map.sites = list->at_path([&] { return parse_site_list(text, MAX_JOB_MAP_SITES); });
    }
    // Since read_return_periods refuses a section without periods, each map that is kept has at
    // least one.
    map.return_periods_years = read_return_periods(entry);
    maps.push_back(std::move(map));
  }
  return maps;
}

std::optional<JobDeaggregation> read_deaggregation(const DocumentValue& job) {
  const std::optional<DocumentValue> section = job.find("deaggregation");
  if (!section) return std::nullopt;
  section->require_object(
      {"return_periods_years", "probabilities", "magnitude_bin_edges", "distance_bin_edges_km", "epsilon_bin_edges"});
  JobDeaggregation deaggregation{
      .return_periods_years = read_return_periods(*section),
      .magnitude_bin_edges = section->at("magnitude_bin_edges").increasing_positive_numbers(MAX_JOB_BIN_EDGES),
  };
  // Distance edges are checked by hand because 0 is a valid first edge, which a reader of positive
  // numbers would not take.
  const DocumentValue distances = section->at("distance_bin_edges_km");
  for (const DocumentValue& edge : distances.items(MAX_JOB_BIN_EDGES)) {
    const double value = edge.number();
    // The first test catches negatives and NaN, the second catches infinity.
    if (!(value >= 0.0) || !std::isfinite(value)) edge.fail("must be 0 or greater");
    if (!deaggregation.distance_bin_edges_km.empty() && value <= deaggregation.distance_bin_edges_km.back()) {
      edge.fail("must be greater than the value before it");
    }
    deaggregation.distance_bin_edges_km.push_back(value);
  }
  // A list of n edges bounds n - 1 bins: 5 magnitude edges and 11 distance edges give 4 * 10 = 40
  // bins.
  double bins = static_cast<double>(deaggregation.magnitude_bin_edges.size() - 1) *
                static_cast<double>(deaggregation.distance_bin_edges_km.size() - 1);
  if (const std::optional<DocumentValue> epsilons = section->find("epsilon_bin_edges")) {
    // The infinite ends give values beyond the job's outermost edges a bin too. Interior edges -1,
    // 0 and 1 become five edges and so four bins, which turns 40 magnitude-distance bins into 160.
    std::vector<double> edges{-std::numeric_limits<double>::infinity()};
    for (const DocumentValue& edge : epsilons->items(MAX_JOB_BIN_EDGES)) {
      const double value = edge.number();
      // While the list holds only -infinity there is no earlier edge from the job to compare with.
      if (edges.size() > 1 && value <= edges.back()) edge.fail("must be greater than the value before it");
      edges.push_back(value);
    }
    edges.push_back(std::numeric_limits<double>::infinity());
    bins *= static_cast<double>(edges.size() - 1);
    deaggregation.epsilon_bin_edges = std::move(edges);
  }
  if (bins > static_cast<double>(MAX_JOB_DEAGGREGATION_BINS)) {
    section->fail("must have at most " + std::to_string(MAX_JOB_DEAGGREGATION_BINS) + " bins");
  }
  return deaggregation;
}

std::vector<double> read_spectra(const DocumentValue& job, const std::vector<JobIntensityMeasure>& measures) {
  const std::optional<DocumentValue> section = job.find("uniform_hazard_spectra");
  if (!section) return {};
  section->require_object({"return_periods_years", "probabilities"});
  // A spectrum is drawn over SA periods, and PGA has none, so a job with PGA alone has nothing to
  // plot.
  if (std::none_of(measures.begin(), measures.end(),
                   [](const JobIntensityMeasure& m) { return m.period_s.has_value(); })) {
    section->fail("needs at least one SA intensity measure");
  }
  return read_return_periods(*section);
}

std::vector<std::string> read_output_formats(const DocumentValue& job) {
  const std::optional<DocumentValue> formats = job.find("output_formats");
  if (!formats) return {};
  std::vector<std::string> names;
  // The list may be longer than the set of supported formats, up to four times its size, but stays
  // bounded before it is normalised.
  for (const DocumentValue& format : formats->items(SUPPORTED_FORMATS.size() * 4)) names.push_back(format.text());
  return formats->at_path([&] { return normalize_output_formats(names); });
}

}  // namespace

// This text serves as the measure's identity as well as its display name: repeats are found by it
// and output file names are built from it, so a change of format affects both.
std::string JobIntensityMeasure::label() const { return period_s ? "SA(" + format_general(*period_s) + ")" : "PGA"; }

Job read_job(const Json& document, const fs::path& base_folder) {
  const DocumentValue job(document, "");
  if (!document.is_object()) job.fail("A job file must hold a JSON object");
  const DocumentValue version = job.at("schema_version");
  // The version is checked before the set of keys, so a file in another format is refused for its
  // version rather than for some key unknown here.
  if (!version.json().is_string() || version.json() != JOB_SCHEMA_VERSION) {
    version.fail("must be \"" + std::string(JOB_SCHEMA_VERSION) + "\"");
  }
  job.require_object({"schema_version", "project_file", "project", "user_models", "gmpe", "logic_tree",
                      "intensity_measures", "return_periods", "maps", "deaggregation", "uniform_hazard_spectra",
                      "output_formats"});
  Job read{.project = read_project(job, base_folder)};
  // This must come before read_gmpe, because the job's models may name the user models registered
  // here.
  read.user_model_texts = register_user_models(job, base_folder);
  read.gmpe = read_gmpe(job, read.model_entries);
  read.intensity_measures = read_intensity_measures(job);
  // Checking support at this point refuses an unsuitable model before any site list is read or
  // grid sampled.
  require_measures_supported(job, read.gmpe, read.intensity_measures);
  if (const std::optional<DocumentValue> section = job.find("return_periods")) {
    section->require_object({"return_periods_years", "probabilities"});
    read.return_periods_years = read_return_periods(*section);
  }
  read.maps = read_maps(job, base_folder);
  read.deaggregation = read_deaggregation(job);
  read.spectrum_return_periods_years = read_spectra(job, read.intensity_measures);
  read.output_formats = read_output_formats(job);
  // The names depend on measures, maps, deaggregation and spectra together, so this check needs
  // all of them filled in.
  require_writable_output_names(read);
  return read;
}

Job load_job_file(const fs::path& path) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  if (!error && size > MAX_JOB_INPUT_BYTES) {
    throw ValidationError("Job file is larger than " + std::to_string(MAX_JOB_INPUT_BYTES) + " bytes.");
  }
  const std::string text = read_file(path);  // its own errors, not the parser's
  Json document;
  try {
    // Only the parser runs inside the try block. If read_job were inside, an invalid_argument from
    // its checks would be reported as invalid JSON.
    document = parse_json_strict(text);
  } catch (const std::invalid_argument& parse_error) {
    throw ValidationError("Job file contains invalid JSON: " + std::string(parse_error.what()));
  }
  // For "runs/a.json" the base folder is "runs"; for a bare "a.json" it is empty, so relative
  // names are taken from the working directory.
  return read_job(document, path.parent_path());
}

}  // namespace velmora
