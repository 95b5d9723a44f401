#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "velmora/core/geometry/site.hpp"
#include "velmora/core/sources/seismic_source.hpp"

namespace velmora {

// The intensity one site reaches at the map's target rate. Immutable; validated.
class HazardMapPoint {
 public:
  HazardMapPoint(std::string site_name, double latitude, double longitude, double vs30, double intensity_level);

  const std::string& site_name() const noexcept { return site_name_; }
  double latitude() const noexcept { return latitude_; }
  double longitude() const noexcept { return longitude_; }
  double vs30() const noexcept { return vs30_; }
  double intensity_level() const noexcept { return intensity_level_; }

 private:
  std::string site_name_;
  double latitude_;
  double longitude_;
  double vs30_;
  double intensity_level_;
};

// A site whose calculation failed, with the message of the error that stopped it. The coordinates
// are kept as the site had them, unchecked. Immutable; validated.
class HazardMapFailure {
 public:
  HazardMapFailure(std::string site_name, double latitude, double longitude, std::string message);

  const std::string& site_name() const noexcept { return site_name_; }
  double latitude() const noexcept { return latitude_; }
  double longitude() const noexcept { return longitude_; }
  const std::string& message() const noexcept { return message_; }

 private:
  std::string site_name_;
  double latitude_;
  double longitude_;
  std::string message_;
};

// Intensities at one annual exceedance rate over a list of sites: the sites that succeeded and
// those that failed, each in site order. Holds at least one of either. Immutable; validated.
class HazardMap {
 public:
  HazardMap(double annual_exceedance_rate, std::string intensity_measure, std::string unit,
            std::optional<double> period_s, std::vector<HazardMapPoint> points,
            std::vector<HazardMapFailure> failures = {});

  double annual_exceedance_rate() const noexcept { return annual_exceedance_rate_; }
  const std::string& intensity_measure() const noexcept { return intensity_measure_; }
  const std::string& unit() const noexcept { return unit_; }
  std::optional<double> period_s() const noexcept { return period_s_; }
  const std::vector<HazardMapPoint>& points() const noexcept { return points_; }
  const std::vector<HazardMapFailure>& failures() const noexcept { return failures_; }
  double return_period_years() const noexcept { return 1.0 / annual_exceedance_rate_; }

  // CSV texts (CR LF line ends, minimal quoting, numbers in shortest round-trip form).
  //
  // One row per point: site_name,latitude,longitude,vs30_m_s,intensity_measure,period_s,
  // annual_exceedance_rate,intensity_level,unit (period_s empty when absent).
  std::string csv_text() const;
  // One row per failure: site_name,latitude,longitude,error.
  std::string failures_csv_text() const;

  // The CSV texts written atomically at `path` after creating missing parent folders; file-system
  // failures reach the caller as std::filesystem::filesystem_error. Each returns `path`.
  std::filesystem::path to_csv(const std::filesystem::path& path) const;
  std::filesystem::path failures_to_csv(const std::filesystem::path& path) const;

 private:
  double annual_exceedance_rate_;
  std::string intensity_measure_;
  std::string unit_;
  std::optional<double> period_s_;
  std::vector<HazardMapPoint> points_;
  std::vector<HazardMapFailure> failures_;
};

// Arguments of HazardEngine::compute_hazard_map. The request is checked once, before any site
// is computed: the site list, the target rate, then the measure, unit, period and levels as
// compute_hazard_curve checks them; these errors always propagate. With continue_on_error a
// ValidationError at one site becomes a failure record and the next site follows; without it,
// the first failing site's error propagates. Errors of other kinds always propagate.
struct HazardMapRequest {
  std::span<const Site> sites;
  std::span<const SourcePtr> sources;
  std::vector<double> intensity_levels;
  double annual_exceedance_rate;
  std::string intensity_measure = "PGA";
  std::string unit = "g";
  std::optional<double> period_s;
  bool continue_on_error = false;
};

// Arguments of HazardEngine::compute_hazard_maps: those of a HazardMapRequest with several target
// rates, checked and handled as there. Each site's curve is computed once and read at every rate;
// a site's failure to give one rate fails it at that rate alone, while a failing curve fails it at
// every rate. Without continue_on_error, the first failing site's error at its first failing rate
// propagates.
struct HazardMapsRequest {
  std::span<const Site> sites;
  std::span<const SourcePtr> sources;
  std::vector<double> intensity_levels;
  std::vector<double> annual_exceedance_rates;  // at least one
  std::string intensity_measure = "PGA";
  std::string unit = "g";
  std::optional<double> period_s;
  bool continue_on_error = false;
};

// At least one site, and no two sites with the same name (compared exactly, case-sensitively).
// Returns a copy of the sites.
std::vector<Site> validate_sites(std::span<const Site> sites);

}  // namespace velmora
