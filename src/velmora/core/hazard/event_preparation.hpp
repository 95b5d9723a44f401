#pragma once

// The steps the engine applies to every request and every event, shared by hazard curves,
// deaggregation and the calculation audit so that all of them integrate exactly the same events.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/core/function_ref.hpp"
#include "velmora/core/geometry/distance_measures.hpp"
#include "velmora/core/geometry/earthquake_event.hpp"
#include "velmora/core/geometry/site.hpp"
#include "velmora/core/hazard/first_failure.hpp"
#include "velmora/core/sources/area_partition.hpp"
#include "velmora/core/sources/seismic_source.hpp"
#include "velmora/gmpe/builtin_limits.hpp"
#include "velmora/gmpe/gmpe.hpp"
#include "velmora/gmpe/model_list.hpp"

namespace velmora {

// A ground-motion request after its checks: PGA, or SA at a period.
struct IntensityRequest {
  IntensityMeasureType measure;
  std::optional<double> period_s;  // present exactly for SA

  // "PGA", or "SA(" + the period in six-digit general format + ")".
  std::string label() const;
};

// The intensity measure is trimmed and upper-cased, the unit trimmed and lower-cased; then, in
// order: PGA or SA, unit g, no period for PGA, a finite positive period for SA.
IntensityRequest check_intensity_request(std::string_view intensity_measure, std::string_view unit,
                                         std::optional<double> period_s);

// At least two levels, each finite and positive, strictly increasing (each rule over the whole list).
std::vector<double> validate_levels(std::span<const double> levels);

// Lowest magnitude the model accepts: its own limit, else its built-in row, else none.
std::optional<double> gmpe_minimum_magnitude(const PgaGmpe& model);
// (minimum, maximum) distance in km: the model's own pair, else its built-in row, else none.
std::optional<LimitRange> gmpe_distance_limits(const PgaGmpe& model);
// Highest magnitude the model's publication covers: its own limit, else its built-in row, else none.
std::optional<double> gmpe_maximum_magnitude(const PgaGmpe& model);

// The inputs each model of an engine was given outside its published ranges, counted over every
// calculation of the engine. The engine's filters keep events below a model's minimum magnitude
// and outside its distance window from it, so what remains is a magnitude above the model's
// maximum: such an event is evaluated as it is, never changed, and counted here. Each evaluation
// adds the plain count of one block of events at once, so the per-event loop only compares and
// adds. Thread-safe.
class ModelRangeCounts {
 public:
  explicit ModelRangeCounts(std::vector<const PgaGmpe*> models);

  // The counter of `model`, or null for a model that is not counted.
  std::atomic<std::uint64_t>* counter_for(const PgaGmpe& model) const noexcept;
  // Per model, in the order given: the events evaluated above the model's maximum magnitude.
  std::vector<std::uint64_t> above_maximum_magnitude() const;

 private:
  std::vector<const PgaGmpe*> models_;
  std::unique_ptr<std::atomic<std::uint64_t>[]> counts_;
};

// Rupture geometry of one event as the model sees it.
struct EventContext {
  DistanceMeasures distances;
  double rake_degrees;
  double dip_degrees;
  std::optional<double> ztor_km;
  std::optional<double> width_km;
};
// Dip, rake and strike default to 90, 0 and 0. An event with a rupture is measured to it, and its
// top depth and width come from it; an event without one is given a Wells-Coppersmith point-source
// rupture when the model needs finite-rupture context, and is otherwise measured as a point with
// its own top depth and width.
EventContext adapt_event_context(const PgaGmpe& model, const EarthquakeEvent& event, const GeoPoint& site_point);
// The same, with needs_finite_rupture_context(model) looked up once by the caller, and the
// distances of the event to the site when its source has measured them (SiteEventFacts), used
// wherever they are the ones the context needs.
EventContext adapt_event_context(bool finite_rupture_context, const EarthquakeEvent& event,
                                 const GreatCircleOrigin& site, const DistanceMeasures* known_distances = nullptr);

// Basin depth the engine assumes at a site: Z1.0 from Vs30 (Chiou and Youngs 2014, California),
// Vs30 taken as inferred.
struct BasinContext {
  double z1pt0_m;
  bool vs30_measured;
};
BasinContext default_gmpe_context(double vs30_m_s);

// The effective expanded polygon of every Gaussian area source of the list, by source ID.
EffectiveAreaMap effective_area_map(std::span<const SourcePtr> sources);

// The same map computed ahead of several calculations over the same sources (the sites of a
// hazard map, the periods of a spectrum), or none when building it fails: each calculation then
// builds it again at its own point in its order of checks and fails there, with that error.
std::optional<EffectiveAreaMap> shared_effective_area_map(std::span<const SourcePtr> sources);

// The events a source contributes at one site: a Gaussian area source integrates with its polygon
// of the effective map, every other source ignores the map.
std::unique_ptr<const SiteEvents> events_for_source(const SeismicSource& source, const GeoPoint& site_point,
                                                    const EffectiveAreaMap& effective_map);

// The events of every source of a calculation at one site, prepared once for every model of the
// calculation, the sources in parallel. A failed preparation is kept for the caller to raise when
// that source's turn comes in source order; sources after the first failure may stay unprepared.
// A ValidationError of a source's preparation is kept as "Source {source ID}: {message}".
class SourceSiteEvents {
 public:
  SourceSiteEvents(std::span<const SourcePtr> sources, const GeoPoint& site_point,
                   const EffectiveAreaMap& effective_map);

  std::size_t source_count() const noexcept { return events_.size(); }
  // The first source whose preparation failed (its index and error), if any.
  const FirstFailure& failure() const noexcept { return failure_; }
  // The sources before the first failure, every source when none failed.
  std::size_t prepared_count() const noexcept { return failure_.failed() ? failure_.first_step() : events_.size(); }
  // The events of a source before prepared_count().
  const SiteEvents& events(std::size_t source) const noexcept { return *events_[source]; }

 private:
  std::vector<std::unique_ptr<const SiteEvents>> events_;
  FirstFailure failure_;
};

// An event that a model's filters keep: its context and the distance the model reads.
struct FilteredEvent {
  EventContext context;
  double distance_km;
};

// The filters the engine applies to every event for one model at one site, looked up once: the
// model's magnitude floor (events below it are skipped), then the event's context and the
// distance of the model's measure, skipped outside the model's distance window (both ends
// inclusive). Needs nothing of the model's intensity measures.
class ModelEventFilter {
 public:
  ModelEventFilter(const PgaGmpe& model, const GeoPoint& site_point);

  std::optional<FilteredEvent> apply(const EarthquakeEvent& event,
                                     const DistanceMeasures* known_distances = nullptr) const;
  DistanceMeasureType distance_measure() const noexcept { return distance_measure_; }
  // Whether the model can see where on the surface a hypocentre lies: it reads the epicentral or
  // the hypocentral distance, or the whole distance set (the models given finite-rupture context).
  // Other models read one distance, to the rupture or its surface projection.
  bool reads_hypocenter_position() const noexcept;

 private:
  DistanceMeasureType distance_measure_;
  std::optional<double> minimum_magnitude_;
  std::optional<LimitRange> distance_limits_;
  bool finite_rupture_context_;
  GreatCircleOrigin site_;
};

using EvaluatedEventSink = FunctionRef<void(const EarthquakeEvent&, const LognormalGroundMotion&)>;
// The same with the number of events the event stands for (SiteEventFacts::group_size).
using EvaluatedGroupSink = FunctionRef<void(const EarthquakeEvent&, const LognormalGroundMotion&, std::uint32_t)>;
// Whether an event the filters keep, with its model input, is wanted before the model is asked.
using EventInputFilter = FunctionRef<bool(const EarthquakeEvent&, const GmpeInput&)>;

// One model made ready for one calculation at one site: the request has passed the model's
// capability checks, and its limits and the site's basin context are looked up once.
class ModelEvaluation {
 public:
  // Events above the model's maximum magnitude are added to `above_maximum_magnitude` when given.
  ModelEvaluation(const PgaGmpe& model, const IntensityRequest& request, const Site& site,
                  std::atomic<std::uint64_t>* above_maximum_magnitude = nullptr);

  // The model input of one event, or none when the model's filters (ModelEventFilter) skip it.
  std::optional<GmpeInput> input_for(const EarthquakeEvent& event,
                                     const DistanceMeasures* known_distances = nullptr) const;

  LognormalGroundMotion evaluate(const GmpeInput& input) const;

  // Every event of one block that the filters keep, with the model's answer, in block order. An
  // event whose input equals the previous event's bit for bit shares its answer, and so does a
  // moved copy of the previous event when the model cannot see the move; the first failing
  // evaluation raises, as it does when every event is evaluated. For a model that cannot see moves
  // the source gives its groups (SiteEvents::for_each_site_event_group_in_block), each once.
  void for_each_evaluated_group(const SiteEvents& events, std::size_t block, EvaluatedGroupSink sink) const;
  // The same one event at a time, and only the events `wanted` keeps: the model is asked for no
  // other (a moved copy is wanted as its original is).
  void for_each_evaluated_event(const SiteEvents& events, std::size_t block, EventInputFilter wanted,
                                EvaluatedEventSink sink) const;

 private:
  void evaluate_block(const SiteEvents& events, std::size_t block, bool grouped, const EventInputFilter* wanted,
                      EvaluatedGroupSink sink) const;

  const PgaGmpe& model_;
  const SaGmpe* sa_model_;  // set exactly for SA requests
  double period_s_;
  ModelEventFilter filter_;
  double vs30_m_s_;
  BasinContext basin_;
  double maximum_magnitude_;  // +infinity for a model without one
  std::atomic<std::uint64_t>* above_maximum_magnitude_;
};

}  // namespace velmora
