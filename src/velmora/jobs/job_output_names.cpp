/*
 * Builds the names of a job's results and checks, before any computing, that the files named after
 * them can exist side by side. The check walks the measures, maps, deaggregation and spectra,
 * forms each path and hands it to one OutputNames set, which refuses a name that is too long or
 * already taken. The loops repeat the folder and suffix layout of the output, so a change in that
 * layout must be made here too.
 */
#include "velmora/jobs/job_output_names.hpp"

#include <fmt/format.h>

#include <map>
#include <vector>

#include "velmora/core/errors.hpp"
#include "velmora/core/format.hpp"
#include "velmora/core/text.hpp"
#include "velmora/results/result_name.hpp"

namespace velmora {
namespace {

std::string period_suffix(double return_period_years) { return "_" + format_general(return_period_years) + "yr"; }

// The output's files named after results so far, by their case-folded paths, each with what in
// the job gives it.
class OutputNames {
 public:
  // Adds `path` ("/" separators), given by `origin`; see require_writable_output_names.
  void add(const std::string& path, const std::string& origin) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is taken as the
    // file name.
    const std::string file_name = path.substr(path.rfind('/') + 1);
    if (file_name.size() > MAX_OUTPUT_FILE_NAME_BYTES) {
      throw ValidationError(
          fmt::format("{}: its output file name \"{}\" is {} bytes long; a file name may have at "
                      "most {}.",
                      origin, file_name, file_name.size(), MAX_OUTPUT_FILE_NAME_BYTES));
    }
    // The key is the lower-cased path while the entry keeps the path as spelled. try_emplace
    // leaves an existing entry untouched, so on a clash the earlier path and origin are still
    // there for the message.
    const auto [earlier, added] = files_.try_emplace(ascii_lower(path), File{path, origin});
    if (added) return;
    if (earlier->second.path == path) {
      throw ValidationError(
          fmt::format("{}: its output file \"{}\" is that of {}.", origin, path, earlier->second.origin));
    }
    throw ValidationError(fmt::format("{}: its output file \"{}\" is that of {} (\"{}\") when letter case is ignored.",
                                      origin, path, earlier->second.origin, earlier->second.path));
  }

 private:
  struct File {
    std::string path;
    std::string origin;
  };
  std::map<std::string, File> files_;
};

std::string at_period(std::string_view subject, const JobIntensityMeasure& measure, double return_period_years) {
  // Names use the shorter format, so 475 and 475.0001 both end in "_475yr" and clash. Fifteen
  // digits let the message show the two periods apart.
  return fmt::format("{}, {} at {} years", subject, measure.label(), format_general(return_period_years, 15));
}

}  // namespace

std::string map_result_name(const JobMap& map, const JobIntensityMeasure& measure, double return_period_years) {
  return map_measure_name(map, measure) + period_suffix(return_period_years);
}

std::string map_measure_name(const JobMap& map, const JobIntensityMeasure& measure) {
  return map.name + "_" + measure.label();
}

std::string deaggregation_result_name(const JobIntensityMeasure& measure, double return_period_years) {
  return measure.label() + period_suffix(return_period_years);
}

std::string spectrum_result_name(double return_period_years) { return "UHS" + period_suffix(return_period_years); }

std::string return_period_table_file(const JobIntensityMeasure& measure) {
  return "return_periods/" + result_slug(measure.label()) + ".csv";
}

std::string map_geojson_file(std::string_view map_slug) { return "geojson/" + std::string(map_slug) + ".geojson"; }

void require_writable_output_names(const Job& job) {
  OutputNames names;
  for (std::size_t index = 0; index < job.intensity_measures.size(); ++index) {
    const JobIntensityMeasure& measure = job.intensity_measures[index];
    const std::string origin = fmt::format("intensity_measures[{}], {}", index, measure.label());
    names.add("results/hazard_curves/" + result_slug(measure.label()) + ".csv", origin);
    // The tables are named by measure alone, one for all return periods, and are expected only
    // when the job asks for periods.
    if (!job.return_periods_years.empty()) names.add(return_period_table_file(measure), origin);
  }
  for (std::size_t index = 0; index < job.maps.size(); ++index) {
    const JobMap& map = job.maps[index];
    for (const JobIntensityMeasure& measure : job.intensity_measures) {
      for (const double period : map.return_periods_years) {
        const std::string origin = at_period(fmt::format("maps[{}]", index), measure, period);
        const std::string slug = result_slug(map_result_name(map, measure, period));
        names.add("results/hazard_maps/" + slug + ".csv", origin);
        // This is the longest name made from a map's slug: "_failures.csv" takes 13 bytes, which
        // leaves 242 of the 255 for the slug.
        names.add("results/hazard_maps/" + slug + "_failures.csv", origin);
        names.add(map_geojson_file(slug), origin);
      }
    }
  }
  if (job.deaggregation) {
    for (const JobIntensityMeasure& measure : job.intensity_measures) {
      for (const double period : job.deaggregation->return_periods_years) {
        const std::string origin = at_period("deaggregation", measure, period);
        const std::string slug = result_slug(deaggregation_result_name(measure, period));
        names.add("results/deaggregation/" + slug + ".csv", origin);
        // Epsilon results reuse the slug in a folder of their own, so they do not clash with the
        // file above.
        if (job.deaggregation->epsilon_bin_edges) names.add("results/epsilon_deaggregation/" + slug + ".csv", origin);
      }
    }
  }
  // Spectrum names hold no measure, so only periods that print alike can clash here.
  for (const double period : job.spectrum_return_periods_years) {
    names.add("results/uhs/" + result_slug(spectrum_result_name(period)) + ".csv",
              fmt::format("uniform_hazard_spectra, {} years", format_general(period, 15)));
  }
}

}  // namespace velmora
