/*
 * Builds the JSON snapshot of a project's results and hashes JSON documents. results_snapshot
 * places the run's identity beside its results, converting each curve and deaggregation by name;
 * json_hash refuses non-finite numbers and then hashes the canonical text. The two fit together:
 * curve_snapshot writes an infinite return period as null, so that such a curve can still be
 * hashed.
 */
#include "velmora/output/results_snapshot.hpp"

#include <cmath>
#include <optional>

#include "velmora/core/errors.hpp"
#include "velmora/core/format.hpp"
#include "velmora/core/json_writer.hpp"
#include "velmora/core/sha256.hpp"

namespace velmora {
namespace {

// The label is also the key under which fractions are added up, so cells with equal bounds share
// one entry: 5 to 5.5 gives "5-5.5".
std::string magnitude_label(const DeaggregationCell& cell) {
  return format_general(cell.magnitude_min()) + "-" + format_general(cell.magnitude_max());
}

std::string distance_label(const DeaggregationCell& cell) {
  return format_general(cell.distance_min_km()) + "-" + format_general(cell.distance_max_km()) + " km";
}

// Totals per label in order of first appearance; the label with the largest total, the first on a tie.
class Contributions {
 public:
  void add(const std::string& label, double fraction) {
    if (!totals_.contains(label)) totals_[label] = 0.0;
    // Adds to what the label already has: 0.2 and then 0.3 under "5-5.5" leave 0.5.
    totals_[label] = totals_[label].get<double>() + fraction;
  }

  const Json& totals() const { return totals_; }

  // Returns the winning label with its total, or null when nothing was added, as for a
  // deaggregation without cells.
  Json dominant() const {
    std::optional<Json::const_iterator> best;
    for (auto it = totals_.begin(); it != totals_.end(); ++it) {
      // The strict comparison keeps the earlier label on a tie; with >= the last one would win.
      if (!best || it.value().get<double>() > (*best)->get<double>()) best = it;
    }
    if (!best) return nullptr;
    return Json{{"bin", (*best).key()}, {"fraction", (*best).value()}};
  }

 private:
  Json totals_ = Json::object();
};

Json curve_snapshot(const HazardCurve& curve) {
  Json points = Json::array();
  for (const HazardCurvePoint& point : curve.points()) {
    const double return_period = point.return_period_years();
    // JSON has no number for infinity, so a non-finite return period becomes null and the point
    // itself is kept.
    points.push_back({{"intensity_level", point.intensity_level()},
                      {"annual_exceedance_rate", point.annual_exceedance_rate()},
                      {"return_period_years", std::isfinite(return_period) ? Json(return_period) : Json(nullptr)}});
  }
  return {{"intensity_measure", curve.intensity_measure()}, {"unit", curve.unit()}, {"points", std::move(points)}};
}

template <typename Result, typename ToJson>
Json by_name(const NamedResults<Result>& results, ToJson to_json) {
  Json object = Json::object();
  for (const auto& [name, result] : results.entries()) object[name] = to_json(result);
  return object;
}

// The first non-finite number in `value`, depth first.
std::optional<double> first_non_finite(const Json& value) {
  // Only floating-point values can be NaN or infinite; integers, texts and nulls pass.
  if (value.is_number_float() && !std::isfinite(value.get<double>())) return value.get<double>();
  if (value.is_structured()) {
    for (const Json& item : value) {
      if (const std::optional<double> found = first_non_finite(item)) return found;
    }
  }
  return std::nullopt;
}

}  // namespace

Json deaggregation_summary(const HazardDeaggregation& deaggregation) {
  Contributions magnitudes;
  Contributions distances;
  for (const DeaggregationCell& cell : deaggregation.cells()) {
    magnitudes.add(magnitude_label(cell), cell.fraction());
    distances.add(distance_label(cell), cell.fraction());
  }
  return {{"intensity_measure", deaggregation.intensity_measure()},
          {"intensity_level", deaggregation.intensity_level()},
          {"unit", deaggregation.unit()},
          {"total_annual_exceedance_rate", deaggregation.total_annual_exceedance_rate()},
          {"outside_bins_annual_exceedance_rate", deaggregation.outside_bins_annual_exceedance_rate()},
          {"outside_bins_fraction", deaggregation.outside_bins_fraction()},
          {"magnitude_contributions", magnitudes.totals()},
          {"distance_contributions", distances.totals()},
          {"dominant_magnitude_bin", magnitudes.dominant()},
          {"dominant_distance_bin", distances.dominant()}};
}

// The keys input_identity, results and deaggregations are read by OutputManager::plan_package, so
// renaming one means changing both. Spectra, maps and epsilon deaggregations enter as counts only.
Json results_snapshot(const ProjectResults& results) {
  return {{"input_identity",
           {{"project_name", results.project_name()},
            {"project_id", results.project_id()},
            {"created_utc", results.created_utc()},
            {"software_version", results.software_version()},
            {"metadata", results.metadata()}}},
          {"results",
           {{"hazard_curves", by_name(results.hazard_curves(), curve_snapshot)},
            {"deaggregations", by_name(results.deaggregations(), deaggregation_summary)},
            {"uniform_hazard_spectra_count", results.uniform_hazard_spectra().size()},
            {"hazard_maps_count", results.hazard_maps().size()},
            {"epsilon_deaggregations_count", results.epsilon_deaggregations().size()}}}};
}

std::string json_hash(const Json& document) {
  // Checked before serialising, so the error can name the first offending value.
  if (const std::optional<double> number = first_non_finite(document)) {
    throw ValidationError("Out-of-range float values are not JSON compliant: " + format_shortest(*number) + ".");
  }
  return sha256_hex(canonical_json(document));
}

}  // namespace velmora
