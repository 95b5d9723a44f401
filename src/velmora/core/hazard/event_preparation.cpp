/*
 * Prepares what a hazard calculation feeds to a ground-motion model and runs the model over the
 * events. Requests and levels are checked first, and the sources' events at a site are then
 * prepared in parallel. For each model, a ModelEvaluation passes the events of one block through a
 * ModelEventFilter, turns those that remain into model inputs and hands each answer to the
 * caller's sink. Consecutive events with equal inputs share one model call. Failures in preparing
 * sources are kept rather than thrown, so the caller can raise them in source order.
 */
#include "velmora/core/hazard/event_preparation.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "velmora/core/errors.hpp"
#include "velmora/core/format.hpp"
#include "velmora/core/geometry/angles.hpp"
#include "velmora/core/geometry/rupture_surface.hpp"
#include "velmora/core/parallel.hpp"
#include "velmora/core/text.hpp"
#include "velmora/gmpe/basin_depth.hpp"

namespace velmora {

namespace {

// Stricter than ==: 0.0 and -0.0 differ, while a NaN equals one with the same bits. A needless
// mismatch costs only another model call, never a wrong answer.
bool same_bits(double a, double b) noexcept {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Two empty values match, an empty and a filled one do not; the values are read only when both
// exist.
bool same_bits(const std::optional<double>& a, const std::optional<double>& b) noexcept {
  return a.has_value() == b.has_value() && (!a || same_bits(*a, *b));
}

bool same_distances(const DistanceMeasures& a, const DistanceMeasures& b) noexcept {
  return same_bits(a.epicentral_km(), b.epicentral_km()) && same_bits(a.hypocentral_km(), b.hypocentral_km()) &&
         same_bits(a.joyner_boore_km(), b.joyner_boore_km()) && same_bits(a.rupture_km(), b.rupture_km()) &&
         same_bits(a.rx_km(), b.rx_km()) && same_bits(a.ry0_km(), b.ry0_km());
}

// Every field of the two inputs holds the same bits.
bool same_model_input(const GmpeInput& a, const GmpeInput& b) noexcept {
  // Equality here lets evaluate_block reuse an earlier answer, so a field that a model reads but
  // this list lacks would give events a stale motion.
  return same_bits(a.magnitude(), b.magnitude()) && same_bits(a.distance_km(), b.distance_km()) &&
         same_bits(a.vs30_m_s(), b.vs30_m_s()) && a.distance_measure() == b.distance_measure() &&
         same_bits(a.rake_degrees(), b.rake_degrees()) && same_bits(a.dip_degrees(), b.dip_degrees()) &&
         same_bits(a.ztor_km(), b.ztor_km()) && same_bits(a.width_km(), b.width_km()) &&
         same_bits(a.z1pt0_m(), b.z1pt0_m()) && same_bits(a.z2pt5_km(), b.z2pt5_km()) &&
         a.vs30_measured() == b.vs30_measured() && same_bits(a.hypocentral_depth_km(), b.hypocentral_depth_km()) &&
         a.backarc() == b.backarc() && a.distances().has_value() == b.distances().has_value() &&
         (!a.distances() || same_distances(*a.distances(), *b.distances()));
}

}  // namespace

// The period is read without a test, which relies on check_intensity_request having refused SA
// without one.
std::string IntensityRequest::label() const {
  return measure == IntensityMeasureType::PGA ? "PGA" : "SA(" + format_general(*period_s) + ")";
}

// Case and surrounding blanks do not matter, so " sa " is read as SA. A period given with PGA is
// refused rather than ignored, and the returned request has a period exactly when the measure is
// SA.
IntensityRequest check_intensity_request(std::string_view intensity_measure, std::string_view unit,
                                         std::optional<double> period_s) {
  const std::string measure = ascii_upper(trim(intensity_measure));
  if (measure != "PGA" && measure != "SA") throw ValidationError("Intensity measure must be PGA or SA.");
  if (ascii_lower(trim(unit)) != "g") throw ValidationError("Ground-motion intensity levels must use unit 'g'.");
  if (measure == "PGA") {
    if (period_s.has_value()) throw ValidationError("PGA does not use a spectral period.");
    return {IntensityMeasureType::PGA, std::nullopt};
  }
  if (!period_s.has_value() || !std::isfinite(*period_s) || *period_s <= 0.0) {
    throw ValidationError("SA requires a finite spectral period greater than zero.");
  }
  return {IntensityMeasureType::SA, period_s};
}

// Levels must be positive because the engine takes their logarithms. Equal neighbours are refused
// too: 0.1, 0.2 passes and 0.1, 0.1 does not.
std::vector<double> validate_levels(std::span<const double> levels) {
  if (levels.size() < 2) throw ValidationError("At least two intensity levels are required.");
  for (const double level : levels) {
    if (!std::isfinite(level) || level <= 0.0) {
      throw ValidationError("Intensity levels must be finite and greater than zero.");
    }
  }
  for (std::size_t i = 1; i < levels.size(); ++i) {
    if (!(levels[i] > levels[i - 1])) throw ValidationError("Intensity levels must be strictly increasing.");
  }
  return {levels.begin(), levels.end()};
}

// The model's own limit takes precedence over the built-in row for its type name. No value means
// that no event is dropped for being too small.
std::optional<double> gmpe_minimum_magnitude(const PgaGmpe& model) {
  if (const auto own = model.own_limits().min_magnitude) return own;
  if (const auto row = builtin_gmpe_magnitude_limits(model.type_name())) return row->lower;
  return std::nullopt;
}

// Unlike the minimum, this limit drops no events: ModelEvaluation only counts the evaluated events
// above it.
std::optional<double> gmpe_maximum_magnitude(const PgaGmpe& model) {
  if (const auto own = model.own_limits().max_magnitude) return own;
  if (const auto row = builtin_gmpe_magnitude_limits(model.type_name())) return row->upper;
  return std::nullopt;
}

// The array is sized from the member because the parameter has been moved from; its counters start
// at zero.
ModelRangeCounts::ModelRangeCounts(std::vector<const PgaGmpe*> models)
    : models_(std::move(models)), counts_(std::make_unique<std::atomic<std::uint64_t>[]>(models_.size())) {}

// Models are matched by address, not by type or content. Null means the model is not listed, and
// its events are then evaluated without being counted; for a model listed twice, the first counter
// is returned.
std::atomic<std::uint64_t>* ModelRangeCounts::counter_for(const PgaGmpe& model) const noexcept {
  for (std::size_t i = 0; i < models_.size(); ++i) {
    if (models_[i] == &model) return &counts_[i];
  }
  return nullptr;
}

// Each counter is read on its own, so a call made during a running calculation may see only the
// blocks finished so far.
std::vector<std::uint64_t> ModelRangeCounts::above_maximum_magnitude() const {
  std::vector<std::uint64_t> counts(models_.size());
  for (std::size_t i = 0; i < models_.size(); ++i) counts[i] = counts_[i].load(std::memory_order_relaxed);
  return counts;
}

// The model's own limits count only as a pair. With just one of them set, the built-in row is used
// for both ends, whereas each magnitude limit is looked up separately.
std::optional<LimitRange> gmpe_distance_limits(const PgaGmpe& model) {
  const GmpeOwnLimits own = model.own_limits();
  if (own.min_distance_km && own.max_distance_km) return LimitRange{*own.min_distance_km, *own.max_distance_km};
  return builtin_gmpe_distance_limits(model.type_name());
}

// Works out the rupture need and the site origin on every call; loops over many events go through
// ModelEventFilter, which keeps both.
EventContext adapt_event_context(const PgaGmpe& model, const EarthquakeEvent& event, const GeoPoint& site_point) {
  return adapt_event_context(needs_finite_rupture_context(model), event, GreatCircleOrigin(site_point));
}

// Takes the event's own rupture if it has one, else builds one when the model needs it, else
// treats the event as a point. Missing angles become a dip of 90 and a rake of 0 degrees.
EventContext adapt_event_context(bool finite_rupture_context, const EarthquakeEvent& event,
                                 const GreatCircleOrigin& site, const DistanceMeasures* known_distances) {
  const double dip_degrees = event.dip_degrees().value_or(90.0);
  const double rake_degrees = event.rake_degrees().value_or(0.0);
  const FaultRuptureSurface* rupture = event.rupture_surface();
  // Built on the stack for this evaluation only; the event keeps no rupture.
  std::optional<FaultRuptureSurface> point_rupture;
  if (rupture == nullptr && finite_rupture_context) {
    rupture = &point_rupture.emplace(point_source_wc1994_surface({
        .hypocenter = event.hypocenter(),
        .magnitude = event.magnitude(),
        .strike_degrees = event.strike_degrees().value_or(0.0),
        .dip_degrees = dip_degrees,
        .rake_degrees = rake_degrees,
    }));
  }
  // Without a surface there is nothing to derive the top depth and width from, so the event's own
  // values are passed on.
  if (rupture == nullptr) {
    return EventContext{
        .distances = known_distances ? *known_distances : point_event_distance_measures(site, event.hypocenter()),
        .rake_degrees = rake_degrees,
        .dip_degrees = dip_degrees,
        .ztor_km = event.ztor_km(),
        .width_km = event.width_km(),
    };
  }
  // Width is measured down the dip: a rupture from 0 to 10 km depth dipping 30 degrees is 10 /
  // sin(30) = 20 km wide.
  return EventContext{
      // A rupture built here is the engine's own: the source measured the event without it.
      .distances = known_distances && !point_rupture
                       ? *known_distances
                       : finite_rupture_distance_measures(site.point(), event.hypocenter(), *rupture),
      .rake_degrees = rake_degrees,
      .dip_degrees = dip_degrees,
      .ztor_km = rupture->upper_depth_km(),
      .width_km = (rupture->lower_depth_km() - rupture->upper_depth_km()) / std::sin(radians(dip_degrees)),
  };
}

BasinContext default_gmpe_context(double vs30_m_s) { return {california_z1pt0_m(vs30_m_s), false}; }

EffectiveAreaMap effective_area_map(std::span<const SourcePtr> sources) {
  return partition_gaussian_area_expansions(sources);
}

// Swallows the error on purpose. A caller that then passes no map makes the engine build its own,
// and the same failure comes up inside that calculation.
std::optional<EffectiveAreaMap> shared_effective_area_map(std::span<const SourcePtr> sources) {
  try {
    return effective_area_map(sources);
  } catch (...) {
    return std::nullopt;
  }
}

std::unique_ptr<const SiteEvents> events_for_source(const SeismicSource& source, const GeoPoint& site_point,
                                                    const EffectiveAreaMap& effective_map) {
  return source.events_at_site(site_point, effective_map.find(source.source_id()));
}

// The slots are allocated before the parallel loop and each index writes only its own, so the
// threads need no lock for the results. A source that fails does not make the constructor throw;
// the error waits in failure_ with the source's index.
SourceSiteEvents::SourceSiteEvents(std::span<const SourcePtr> sources, const GeoPoint& site_point,
                                   const EffectiveAreaMap& effective_map)
    : events_(sources.size()) {
  parallel_for_ranges(sources.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      if (!failure_.should_run(i)) return;
      try {
        events_[i] = events_for_source(*sources[i], site_point, effective_map);
      } catch (const ValidationError& error) {
        // What the source's geometry cannot do at this site names the source.
        failure_.record(i,
                        std::make_exception_ptr(ValidationError(
                            std::string("Source ").append(sources[i]->source_id()).append(": ").append(error.what()))));
      } catch (...) {
        // Other errors keep their type and text; only validation errors gain the source's id.
        failure_.record(i, std::current_exception());
      }
    }
  });
}

// Everything that depends only on the model and the site is looked up once here, not again for
// each event.
ModelEventFilter::ModelEventFilter(const PgaGmpe& model, const GeoPoint& site_point)
    : distance_measure_(model.capabilities().distance_measure()),
      minimum_magnitude_(gmpe_minimum_magnitude(model)),
      distance_limits_(gmpe_distance_limits(model)),
      finite_rupture_context_(needs_finite_rupture_context(model)),
      site_(site_point) {}

std::optional<FilteredEvent> ModelEventFilter::apply(const EarthquakeEvent& event,
                                                     const DistanceMeasures* known_distances) const {
  // Tested first because it needs no geometry, which spares small events a rupture and distances.
  // An event exactly at the minimum is kept.
  if (minimum_magnitude_ && event.magnitude() < *minimum_magnitude_) return std::nullopt;
  const EventContext context = adapt_event_context(finite_rupture_context_, event, site_, known_distances);
  const double distance_km = context.distances.value_for(distance_measure_);
  // Both ends are inclusive: with limits of 0 and 200 km, an event at 200 km stays and one at
  // 200.1 km is dropped.
  if (distance_limits_ && (distance_km < distance_limits_->lower || distance_km > distance_limits_->upper)) {
    return std::nullopt;
  }
  return FilteredEvent{context, distance_km};
}

// When this is false, events that differ only in where their hypocenter lies get the same answer,
// which is what permits grouping and reuse in evaluate_block. A built rupture depends on the
// position, hence the first test.
bool ModelEventFilter::reads_hypocenter_position() const noexcept {
  return finite_rupture_context_ || distance_measure_ == DistanceMeasureType::EPICENTRAL ||
         distance_measure_ == DistanceMeasureType::HYPOCENTRAL;
}

// The capability checks run in the constructor, so an unsuitable model fails before any event is
// evaluated. For PGA the period is an unused 0, and an absent maximum magnitude becomes infinity,
// which no event exceeds.
ModelEvaluation::ModelEvaluation(const PgaGmpe& model, const IntensityRequest& request, const Site& site,
                                 std::atomic<std::uint64_t>* above_maximum_magnitude)
    : model_(model),
      sa_model_(nullptr),
      period_s_(request.period_s.value_or(0.0)),
      filter_(model, site.point()),
      vs30_m_s_(site.vs30()),
      basin_(default_gmpe_context(site.vs30())),
      maximum_magnitude_(gmpe_maximum_magnitude(model).value_or(std::numeric_limits<double>::infinity())),
      above_maximum_magnitude_(above_maximum_magnitude) {
  if (request.measure == IntensityMeasureType::PGA) {
    model.capabilities().require_pga();
    return;
  }
  model.capabilities().require_sa(period_s_);
  sa_model_ = model.as_sa();
  // A null sa_model_ is how evaluate() recognises PGA, so without this test an SA request would be
  // answered with PGA values.
  if (sa_model_ == nullptr) throw ValidationError("GMPE declares SA support but does not implement sa().");
}

// Returns nothing when the filter drops the event. The input uses the distance the filter tested,
// so the limits and the model see the same number.
std::optional<GmpeInput> ModelEvaluation::input_for(const EarthquakeEvent& event,
                                                    const DistanceMeasures* known_distances) const {
  const std::optional<FilteredEvent> kept = filter_.apply(event, known_distances);
  if (!kept) return std::nullopt;
  const EventContext& context = kept->context;
  return GmpeInput({
      .magnitude = event.magnitude(),
      .distance_km = kept->distance_km,
      .vs30_m_s = vs30_m_s_,
      .distances = context.distances,
      .distance_measure = filter_.distance_measure(),
      .rake_degrees = context.rake_degrees,
      .dip_degrees = context.dip_degrees,
      .ztor_km = context.ztor_km,
      .width_km = context.width_km,
      .z1pt0_m = basin_.z1pt0_m,
      .vs30_measured = basin_.vs30_measured,
      .hypocentral_depth_km = event.hypocenter().depth_km(),
  });
}

LognormalGroundMotion ModelEvaluation::evaluate(const GmpeInput& input) const {
  return sa_model_ != nullptr ? sa_model_->sa(input, period_s_) : model_.pga(input);
}

// Groups are used only if the model ignores hypocenter positions; otherwise every event is visited
// singly.
void ModelEvaluation::for_each_evaluated_group(const SiteEvents& events, std::size_t block,
                                               EvaluatedGroupSink sink) const {
  evaluate_block(events, block, !filter_.reads_hypocenter_position(), nullptr, sink);
}

// Never grouped, so the sink gets events one by one. The filter sees the finished input before the
// model runs, and a refused event costs no model call.
void ModelEvaluation::for_each_evaluated_event(const SiteEvents& events, std::size_t block, EventInputFilter wanted,
                                               EvaluatedEventSink sink) const {
  evaluate_block(
      events, block, false, &wanted,
      [&](const EarthquakeEvent& event, const LognormalGroundMotion& motion, std::uint32_t) { sink(event, motion); });
}

void ModelEvaluation::evaluate_block(const SiteEvents& events, std::size_t block, bool grouped,
                                     const EventInputFilter* wanted, EvaluatedGroupSink sink) const {
  // The previous event's input and the model's answer, or none when it was skipped.
  std::optional<GmpeInput> previous_input;
  // Set and cleared together with previous_input, so an answer is present only if it belongs to
  // the event just before.
  std::optional<LognormalGroundMotion> previous_motion;
  const bool sees_moves = filter_.reads_hypocenter_position();
  // Events evaluated above the model's maximum magnitude, a plain count added to the shared one
  // once the block is done.
  std::uint64_t above_maximum = 0;
  // Runs for reused answers too, so three copies above the maximum add 3 even though the model ran
  // once.
  const auto give = [&](const EarthquakeEvent& event, const LognormalGroundMotion& motion, std::uint32_t copies) {
    if (event.magnitude() > maximum_magnitude_) above_maximum += copies;
    sink(event, motion, copies);
  };
  const auto visit = [&](const EarthquakeEvent& event, const SiteEventFacts& facts) {
    // Same magnitude, rupture, planes and depth: the same filtering, the same input as the model reads it.
    if (facts.moved_copy_of_previous && !sees_moves) {
      // A copy shares the fate of its predecessor: if that was skipped, so is this one. The
      // remembered pair stays as it is, so a run of one event and four moved copies needs a single
      // model call.
      if (previous_motion) give(event, *previous_motion, facts.group_size);
      return;
    }
    std::optional<GmpeInput> input = input_for(event, facts.distances);
    // Clearing both matters: otherwise a moved copy following a skipped event would be given the
    // answer of some earlier event.
    if (!input || (wanted != nullptr && !(*wanted)(event, *input))) {
      previous_input.reset();
      previous_motion.reset();
      return;
    }
    // Even an event not marked as a copy avoids the model call when its input matches the last one
    // bit for bit.
    if (!previous_input || !same_model_input(*input, *previous_input)) previous_motion = evaluate(*input);
    previous_input = input;
    give(event, *previous_motion, facts.group_size);
  };
  if (grouped) {
    events.for_each_site_event_group_in_block(block, visit);
  } else {
    events.for_each_site_event_in_block(block, visit);
  }
  // One atomic addition per block keeps threads from contending over each event. Relaxed order is
  // enough because only the number matters; a block that throws adds nothing.
  if (above_maximum > 0 && above_maximum_magnitude_ != nullptr) {
    above_maximum_magnitude_->fetch_add(above_maximum, std::memory_order_relaxed);
  }
}

}  // namespace velmora
