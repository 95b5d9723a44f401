#include "velmora/core/hazard/hazard_map.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <unordered_set>
#include <variant>

#include "velmora/core/atomic_file.hpp"
#include "velmora/core/csv.hpp"
#include "velmora/core/errors.hpp"
#include "velmora/core/format.hpp"
#include "velmora/core/hazard/engine.hpp"
#include "velmora/core/hazard/first_failure.hpp"
#include "velmora/core/numeric.hpp"
#include "velmora/core/parallel.hpp"
#include "velmora/core/text.hpp"

namespace velmora {
namespace {

bool within(double x, double limit) { return std::isfinite(x) && x >= -limit && x <= limit; }

void require_positive_target_rate(double annual_exceedance_rate) {
  if (!positive_finite(annual_exceedance_rate)) {
    throw ValidationError("Hazard-map annual exceedance rate must be finite and greater than zero.");
  }
}

std::filesystem::path write_csv(const std::filesystem::path& path, const std::string& text) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  write_file_atomically(path, text);
  return path;
}

// What one site of a map run ended with at one rate: its point, its failure record, or nothing when
// the run ended with an error before this site was computed.
using SiteOutcome = std::variant<std::monostate, HazardMapPoint, HazardMapFailure>;

// The outcome of `attempt` at one site: a ValidationError becomes the site's failure record when
// the run goes on after errors; everything else is left to the caller.
template <class Attempt>
SiteOutcome site_outcome(const HazardMapsRequest& request, const Site& site, Attempt&& attempt) {
  try {
    return attempt();
  } catch (const ValidationError& error) {
    if (!request.continue_on_error) throw;
    return HazardMapFailure(site.name(), site.latitude(), site.longitude(), error.what());
  }
}

// The hazard curve of one site, read at each target rate into `outcomes` (one per rate). A curve
// that fails fails the site at every rate; a rate the curve cannot give fails it at that rate.
void map_site(const HazardEngine& engine, const HazardMapsRequest& request, const Site& site,
              const EffectiveAreaMap* effective_map, std::span<SiteOutcome> outcomes) {
  std::optional<HazardCurve> curve;
  const SiteOutcome curve_failure = site_outcome(request, site, [&]() -> SiteOutcome {
    curve.emplace(engine.compute_hazard_curve({.site = site,
                                               .sources = request.sources,
                                               .intensity_levels = request.intensity_levels,
                                               .intensity_measure = request.intensity_measure,
                                               .unit = request.unit,
                                               .period_s = request.period_s,
                                               .effective_area_map = effective_map}));
    return std::monostate();
  });
  for (std::size_t r = 0; r < outcomes.size(); ++r) {
    if (!curve) {
      outcomes[r] = curve_failure;
      continue;
    }
    outcomes[r] = site_outcome(request, site, [&]() -> SiteOutcome {
      return HazardMapPoint(site.name(), site.latitude(), site.longitude(), site.vs30(),
                            curve->intensity_at_annual_rate(request.annual_exceedance_rates[r]));
    });
  }
}

}  // namespace

HazardMapPoint::HazardMapPoint(std::string site_name, double latitude, double longitude, double vs30,
                               double intensity_level)
    : site_name_(std::move(site_name)),
      latitude_(latitude),
      longitude_(longitude),
      vs30_(vs30),
      intensity_level_(intensity_level) {
  if (is_blank(site_name_)) throw ValidationError("Hazard-map site name must not be empty.");
  if (!within(latitude, 90.0)) {
    throw ValidationError("Hazard-map latitude must be finite and between -90 and 90 degrees.");
  }
  if (!within(longitude, 180.0)) {
    throw ValidationError("Hazard-map longitude must be finite and between -180 and 180 degrees.");
  }
  if (!positive_finite(vs30)) throw ValidationError("Hazard-map Vs30 must be finite and greater than zero.");
  if (!positive_finite(intensity_level)) {
    throw ValidationError("Hazard-map intensity level must be finite and greater than zero.");
  }
}

HazardMapFailure::HazardMapFailure(std::string site_name, double latitude, double longitude, std::string message)
    : site_name_(std::move(site_name)), latitude_(latitude), longitude_(longitude), message_(std::move(message)) {
  if (is_blank(site_name_)) throw ValidationError("Hazard-map failure site name must not be empty.");
  if (is_blank(message_)) throw ValidationError("Hazard-map failure message must not be empty.");
}

HazardMap::HazardMap(double annual_exceedance_rate, std::string intensity_measure, std::string unit,
                     std::optional<double> period_s, std::vector<HazardMapPoint> points,
                     std::vector<HazardMapFailure> failures)
    : annual_exceedance_rate_(annual_exceedance_rate),
      intensity_measure_(std::move(intensity_measure)),
      unit_(std::move(unit)),
      period_s_(period_s),
      points_(std::move(points)),
      failures_(std::move(failures)) {
  require_positive_target_rate(annual_exceedance_rate);
  if (is_blank(intensity_measure_)) throw ValidationError("Hazard-map intensity measure must not be empty.");
  if (is_blank(unit_)) throw ValidationError("Hazard-map unit must not be empty.");
  if (points_.empty() && failures_.empty()) {
    throw ValidationError("Hazard map must contain at least one result or failure.");
  }
}

std::string HazardMap::csv_text() const {
  CsvWriter csv(LineEnding::CRLF);
  csv.write_row({"site_name", "latitude", "longitude", "vs30_m_s", "intensity_measure", "period_s",
                 "annual_exceedance_rate", "intensity_level", "unit"});
  const std::string period = period_s_ ? format_shortest(*period_s_) : "";
  const std::string rate = format_shortest(annual_exceedance_rate_);
  for (const HazardMapPoint& point : points_) {
    csv.write_row({point.site_name(), format_shortest(point.latitude()), format_shortest(point.longitude()),
                   format_shortest(point.vs30()), intensity_measure_, period, rate,
                   format_shortest(point.intensity_level()), unit_});
  }
  return csv.text();
}

std::string HazardMap::failures_csv_text() const {
  CsvWriter csv(LineEnding::CRLF);
  csv.write_row({"site_name", "latitude", "longitude", "error"});
  for (const HazardMapFailure& failure : failures_) {
    csv.write_row({failure.site_name(), format_shortest(failure.latitude()), format_shortest(failure.longitude()),
                   failure.message()});
  }
  return csv.text();
}

std::filesystem::path HazardMap::to_csv(const std::filesystem::path& path) const { return write_csv(path, csv_text()); }

std::filesystem::path HazardMap::failures_to_csv(const std::filesystem::path& path) const {
  return write_csv(path, failures_csv_text());
}

std::vector<Site> validate_sites(std::span<const Site> sites) {
  if (sites.empty()) throw ValidationError("Hazard-map calculation requires at least one site.");
  std::unordered_set<std::string_view> names;
  for (const Site& site : sites) {
    if (!names.insert(site.name()).second) throw ValidationError("Hazard-map site names must be unique.");
  }
  return {sites.begin(), sites.end()};
}

HazardMap HazardEngine::compute_hazard_map(const HazardMapRequest& request) const {
  return std::move(compute_hazard_maps({.sites = request.sites,
                                        .sources = request.sources,
                                        .intensity_levels = request.intensity_levels,
                                        .annual_exceedance_rates = {request.annual_exceedance_rate},
                                        .intensity_measure = request.intensity_measure,
                                        .unit = request.unit,
                                        .period_s = request.period_s,
                                        .continue_on_error = request.continue_on_error})
                       .front());
}

std::vector<HazardMap> HazardEngine::compute_hazard_maps(const HazardMapsRequest& request) const {
  const std::vector<Site> sites = validate_sites(request.sites);
  const std::span<const double> rates = request.annual_exceedance_rates;
  if (rates.empty()) throw ValidationError("Hazard-map calculation requires at least one annual exceedance rate.");
  std::ranges::for_each(rates, require_positive_target_rate);
  // Checked once here so that a faulty request fails as a whole rather than once per site (and an
  // SA request without a period never needs a label).
  const IntensityRequest intensity = check_intensity_request(request.intensity_measure, request.unit, request.period_s);
  validate_levels(request.intensity_levels);

  // The effective map does not depend on the site: it is built once for all of them.
  const std::optional<EffectiveAreaMap> effective_map = shared_effective_area_map(request.sources);

  // Sites are independent and computed in parallel. The run ends at the first site (in site
  // order) whose error propagates; sites after it are skipped, sites before it all complete, so
  // the result and the error raised are those of a sequential run. Site i's outcome at rate r is
  // outcomes[i * rates + r].
  std::vector<SiteOutcome> outcomes(sites.size() * rates.size());
  FirstFailure failure;
  parallel_for_ranges(sites.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i != end; ++i) {
      if (!failure.should_run(i)) return;
      try {
        map_site(*this, request, sites[i], effective_map ? &*effective_map : nullptr,
                 std::span(outcomes).subspan(i * rates.size(), rates.size()));
      } catch (...) {
        failure.record(i, std::current_exception());
      }
    }
  });
  if (failure.failed()) failure.rethrow();

  std::vector<HazardMap> maps;
  maps.reserve(rates.size());
  for (std::size_t r = 0; r < rates.size(); ++r) {
    std::vector<HazardMapPoint> points;
    std::vector<HazardMapFailure> failures;
    for (std::size_t i = 0; i < sites.size(); ++i) {
      SiteOutcome& outcome = outcomes[i * rates.size() + r];
      if (auto* point = std::get_if<HazardMapPoint>(&outcome)) points.push_back(std::move(*point));
      if (auto* site_failure = std::get_if<HazardMapFailure>(&outcome)) failures.push_back(std::move(*site_failure));
    }
    maps.emplace_back(rates[r], intensity.label(), request.unit, request.period_s, std::move(points),
                      std::move(failures));
  }
  return maps;
}

}  // namespace velmora
