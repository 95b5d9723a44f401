/*
 * Computes a hazard map: for each node of a latitude and longitude grid, the intensity reached at
 * one target annual rate. The request is checked and reduced to that rate, the node count is
 * bounded, and only then are the axes and sites built. Worker threads compute one curve per node
 * and write into a flat row-major array, which is cut into rows at the end. The workers share a
 * failure record, a cancel flag and a progress counter; the outcome is decided after they finish.
 */
#include "velmora/gui/session/hazard_map_grid.hpp"

#include <atomic>
#include <cmath>
#include <mutex>
#include <stdexcept>

#include "velmora/core/errors.hpp"
#include "velmora/core/hazard/event_preparation.hpp"
#include "velmora/core/hazard/first_failure.hpp"
#include "velmora/core/hazard/poisson.hpp"
#include "velmora/core/hazard/thread_limit.hpp"
#include "velmora/core/parallel.hpp"
#include "velmora/gui/session/form_numbers.hpp"
#include "velmora/gui/session/run_configuration.hpp"
#include "velmora/runner/project_runner.hpp"

namespace velmora {
namespace {

// The probability and exposure stay empty for a return-period request, so the finished map shows
// which kind of target it was built from.
struct GridTarget {
  double annual_rate;
  double return_period_years;
  std::optional<double> probability;
  std::optional<double> exposure_years;
};

GridTarget grid_target(const GuiHazardMapRequest& request) {
  // A return period wins when both forms are given: 475 years becomes a rate of 1/475, about
  // 0.0021 per year, and the probability fields are not looked at.
  if (request.return_period_years) {
    const double years = *request.return_period_years;
    if (!(years > 0.0)) throw std::invalid_argument("Return period must be greater than zero.");
    return {.annual_rate = 1.0 / years, .return_period_years = years};
  }
  if (!request.exposure_years || !request.exceedance_probability) {
    throw std::invalid_argument("Probability-based map requires exposure years and exceedance probability.");
  }
  const double years = *request.exposure_years;
  const double probability = *request.exceedance_probability;
  // The comparisons are negated so that NaN, which fails every ordering test, is refused too.
  if (!(years > 0.0) || !(probability > 0.0 && probability < 1.0)) {
    throw std::invalid_argument("Exposure years must be >0 and exceedance probability must be between 0 and 1.");
  }
  const double rate = annual_rate_from_probability(probability, years);
  return {.annual_rate = rate, .return_period_years = 1.0 / rate, .probability = probability, .exposure_years = years};
}

// The whole steps of the spacing that fit between min and max, in double: a tiny spacing gives a
// huge count that the node limit refuses before anything is allocated.
double whole_steps(double min, double max, double spacing) { return std::floor((max - min) / spacing + 1e-9); }

// Predicts the size of grid_axis without building it. From 36 to 37 by 0.25, four steps reach the
// maximum and give 5 values; by 0.3, three steps stop at 36.9, so the appended maximum also makes
// 5. The two functions must keep the same end test.
double axis_length(double min, double max, double spacing) {
  const double steps = whole_steps(min, max, spacing);
  return steps + (nearly_equal(min + steps * spacing, max) ? 1.0 : 2.0);
}

// The 31 levels of a map node's curve: 0.001 g to 10 g, evenly spaced in log10.
std::vector<double> map_levels() {
  // The exponent step is 4/30, so index 0 gives 0.001 g, index 15 gives 0.1 g and index 30 gives
  // 10 g.
  std::vector<double> levels(31);
  for (std::size_t i = 0; i < levels.size(); ++i)
    levels[i] = std::pow(10.0, -3.0 + static_cast<double>(i) * 0.13333333333333333);
  return levels;
}

}  // namespace

std::vector<double> grid_axis(double min, double max, double spacing) {
  // The 1e-9 added in whole_steps keeps a step that rounding would lose: 0.3 / 0.1 is just below 3
  // in double and would floor to 2. The cast needs a count that fits size_t, which hazard_map_grid
  // ensures by checking axis_length first.
  const auto steps = static_cast<std::size_t>(whole_steps(min, max, spacing));
  std::vector<double> values;
  values.reserve(steps + 2);
  // Each value is computed from min rather than by repeated addition, so rounding errors do not
  // build up along the axis.
  for (std::size_t i = 0; i <= steps; ++i) values.push_back(min + static_cast<double>(i) * spacing);
  if (!nearly_equal(values.back(), max)) values.push_back(max);
  return values;
}

GuiHazardMap hazard_map_grid(const GuiHazardMapRequest& request, const CalculationControl& control) {
  const double spacing = request.grid_spacing_degrees;
  if (!(spacing > 0.0)) throw std::invalid_argument("Grid spacing must be greater than zero.");
  if (request.max_latitude < request.min_latitude || request.max_longitude < request.min_longitude) {
    throw std::invalid_argument("Grid maximum coordinates must be >= minimum coordinates.");
  }
  const GridTarget target = grid_target(request);
  const double nodes = axis_length(request.min_latitude, request.max_latitude, spacing) *
                       axis_length(request.min_longitude, request.max_longitude, spacing);
  // Written as a negated test so that a NaN count is refused as well as one that is too large. A
  // 20 by 20 grid passes, 21 by 20 does not.
  if (!(nodes <= MAX_GRID_NODES)) {
    throw std::invalid_argument("Grid is limited to 400 nodes in this release. Increase grid spacing.");
  }
  GuiHazardMap map{.latitudes = grid_axis(request.min_latitude, request.max_latitude, spacing),
                   .longitudes = grid_axis(request.min_longitude, request.max_longitude, spacing),
                   .target_annual_rate = target.annual_rate,
                   .return_period_years = target.return_period_years,
                   .probability = target.probability,
                   .exposure_years = target.exposure_years,
                   .intensity_measure = request.intensity_measure,
                   .period_s = request.period_s,
                   .model_name = model_display_name(request.gmpe_name, request.logic_tree_branches)};
  const GmpeOrLogicTree gmpe = gmpe_or_logic_tree(request.gmpe_name, request.logic_tree_branches);
  const Project& base = request.base_project;

  // Sites first, in node order, so that a window beyond the globe fails at its first such node.
  const std::size_t columns = map.longitudes.size();
  std::vector<Site> sites;
  sites.reserve(map.latitudes.size() * columns);
  for (const double latitude : map.latitudes) {
    for (const double longitude : map.longitudes) {
      sites.emplace_back(base.site().name(), latitude, longitude, base.site().vs30());
    }
  }
  const std::vector<SourcePtr> sources(base.sources().begin(), base.sources().end());
  // Built once because the sources are the same at each node. The nodes receive a pointer to it,
  // so it must outlive the parallel loop.
  const std::optional<EffectiveAreaMap> effective_map = shared_effective_area_map(sources);
  const std::vector<double> levels = map_levels();

  // One slot per node, sized beforehand: each worker writes only the slots of its own nodes, so no
  // lock is needed and the result does not depend on thread order.
  std::vector<std::optional<double>> values(sites.size());
  FirstFailure failure;
  std::atomic<bool> cancelled{false};
  std::mutex progress_mutex;
  std::size_t done = 0;
  control.report(0, sites.size());
  const auto compute_node = [&](std::size_t node) {
    const Project project({.name = base.name(), .site = sites[node], .sources = base.sources()});
    const HazardCurve curve = compute_project_hazard_curve({
        .project = project,
        .gmpe = gmpe,
        .intensity_levels = levels,
        .intensity_measure = request.intensity_measure,
        .unit = "g",
        .period_s = request.period_s,
        .effective_area_map = effective_map ? &*effective_map : nullptr,
    });
    // Only the lookup of the target rate is guarded. A ValidationError here leaves the node empty,
    // whereas one thrown while computing the curve above escapes and counts as the node's failure.
    try {
      values[node] = curve.intensity_at_annual_rate(target.annual_rate);
    } catch (const ValidationError&) {
      values[node] = std::nullopt;
    }
  };
  run_with_thread_limit(request.max_threads, [&] {
    parallel_for_ranges(sites.size(), [&](std::size_t begin, std::size_t end) {
      for (std::size_t node = begin; node != end; ++node) {
        // Returning, rather than continuing, drops the rest of this range, whose nodes all come
        // later in node order.
        if (!failure.should_run(node) || cancelled.load(std::memory_order_relaxed)) return;
        try {
          control.throw_if_cancelled();
          compute_node(node);
        } catch (const CalculationCancelled&) {
          // Caught ahead of the general handler so that a cancellation is not recorded as a node's
          // failure. The flag makes the other workers stop at their next node.
          cancelled.store(true, std::memory_order_relaxed);
          return;
        } catch (...) {
          // An exception is kept with its node index instead of leaving the worker. Control then
          // falls through, so a failed node also advances the progress.
          failure.record(node, std::current_exception());
        }
        // The lock covers both the increment and the callback, which keeps calls from overlapping
        // and the count rising. A slow callback therefore holds up the other workers.
        const std::lock_guard lock(progress_mutex);
        control.report(++done, sites.size());
      }
    });
  });
  // Cancellation is tested first, so it takes precedence over a node failure recorded in the same
  // run.
  if (cancelled) throw CalculationCancelled();
  if (failure.failed()) failure.rethrow();

  map.values_g.reserve(map.latitudes.size());
  for (std::size_t row = 0; row < map.latitudes.size(); ++row) {
    // With 5 columns, row 1 takes the flat values 5 to 9.
    map.values_g.emplace_back(values.begin() + static_cast<std::ptrdiff_t>(row * columns),
                              values.begin() + static_cast<std::ptrdiff_t>((row + 1) * columns));
  }
  return map;
}

}  // namespace velmora
