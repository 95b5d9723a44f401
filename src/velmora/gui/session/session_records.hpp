#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "velmora/gui/session/model1_applicability.hpp"

namespace velmora {

// The intensity reached at one return period. Immutable.
struct GuiReturnPeriodResult {
  double return_period_years;
  double annual_exceedance_rate;
  std::optional<double> intensity_g;  // absent when the curve does not reach the rate

  friend bool operator==(const GuiReturnPeriodResult&, const GuiReturnPeriodResult&) = default;
};

// What the window shows after a site-hazard run. Immutable.
struct GuiSolutionSummary {
  std::string project_name;
  std::string gmpe_name;  // the model's name, or "Logic Tree: A (0.500) + B (0.500)"
  std::string intensity_measure;
  std::optional<double> period_s;
  std::string result_name;
  std::vector<double> intensity_levels;
  std::vector<double> annual_exceedance_rates;
  std::vector<GuiReturnPeriodResult> return_period_results;

  friend bool operator==(const GuiSolutionSummary&, const GuiSolutionSummary&) = default;
};

// A MODEL 3/4 grid: one row per latitude, one value per longitude, absent where the node's curve
// does not reach the target rate. Immutable.
struct GuiHazardMap {
  std::vector<double> latitudes;
  std::vector<double> longitudes;
  std::vector<std::vector<std::optional<double>>> values_g;
  double target_annual_rate;
  double return_period_years;
  std::optional<double> probability;
  std::optional<double> exposure_years;
  std::string intensity_measure = "PGA";  // "PGA" or "SA"
  std::optional<double> period_s;         // SA only
  std::string model_name;                 // the model, or the logic tree with its weights

  friend bool operator==(const GuiHazardMap&, const GuiHazardMap&) = default;
};

// What a run and export wrote. Immutable.
struct GuiWorkflowReceipt {
  std::string project_name;
  std::string gmpe_name;
  std::string result_name;
  std::vector<double> intensity_levels;
  std::vector<double> annual_exceedance_rates;
  std::filesystem::path output_root;
  std::string input_hash;
  std::string result_hash;
};

// The median PGA of one magnitude at each distance of a MODEL 1 plot.
struct AttenuationCurve {
  double magnitude;
  std::vector<double> median_pga_g;

  friend bool operator==(const AttenuationCurve&, const AttenuationCurve&) = default;
};

// The MODEL 1 attenuation curves of one model. Immutable.
struct GmpeAttenuationCurves {
  std::vector<double> distances_km;
  std::vector<AttenuationCurve> curves;  // in magnitude order, omitted magnitudes left out
  GmpeModel1Applicability applicability;
  std::vector<double> omitted_magnitudes;
};

}  // namespace velmora
