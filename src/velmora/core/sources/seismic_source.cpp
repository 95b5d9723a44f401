/*
 * Supplies the shared behaviour of seismic sources: default ways to visit events, and the checks
 * and record fields common to modelled sources. A request for a site's events goes through
 * events_at_site to a SiteEvents object, whose blocks are visited in index order. Unless a source
 * overrides this, the object has a single block that calls back into the source's for_each_event.
 * Such an object holds only a reference, so the source must outlive it.
 */
#include "velmora/core/sources/seismic_source.hpp"

#include <cmath>
#include <utility>

#include "velmora/core/errors.hpp"
#include "velmora/core/format.hpp"
#include "velmora/core/json_values.hpp"
#include "velmora/core/text.hpp"

namespace velmora {
namespace {

// The site-independent events of a source, as one block.
class WholeSourceEvents final : public SiteEvents {
 public:
  explicit WholeSourceEvents(const SeismicSource& source) : source_(source) {}
  std::size_t block_count() const noexcept override { return 1; }
  // The block index is ignored because block 0 is the whole source.
  void for_each_event_in_block(std::size_t, EventSink sink) const override { source_.for_each_event(sink); }

 private:
  const SeismicSource& source_;
};

// Rates beyond the range of doubles become inf, and inf - inf becomes NaN, which later comparisons
// with zero would silently drop from a curve: such a source is refused with the value.
void require_finite_rates(const std::string& source_id, const TruncatedGutenbergRichter& mfd) {
  for (const MagnitudeBin& bin : mfd.bins()) {
    // With a_value 400, b_value 1 and magnitudes from 5 to 8, both powers of ten overflow to inf
    // and their difference is NaN. The std::max with 0.0 in the rate functions keeps that NaN, so
    // it is still there to be caught.
    if (std::isfinite(bin.annual_rate)) continue;
    throw ValidationError("Source \"" + source_id + "\" has an annual rate of " + format_general(bin.annual_rate) +
                          " in the magnitude bin at " + format_general(bin.magnitude) + ": a_value " +
                          format_general(mfd.a_value()) + " and b_value " + format_general(mfd.b_value()) +
                          " give rates beyond the range of numbers.");
  }
}

}  // namespace

void SiteEvents::for_each_event(EventSink sink) const {
  for (std::size_t block = 0; block < block_count(); ++block) for_each_event_in_block(block, sink);
}

void SiteEvents::for_each_site_event_in_block(std::size_t block, SiteEventSink sink) const {
  // By default the sink gets empty facts; a subclass that has measured something in advance
  // overrides this to pass it on.
  for_each_event_in_block(block, [&](const EarthquakeEvent& event) { sink(event, SiteEventFacts{}); });
}

void SiteEvents::for_each_site_event_group_in_block(std::size_t block, SiteEventSink sink) const {
  // Without a grouping of its own, a block delivers its site events one by one, including those of
  // an overridden for_each_site_event_in_block.
  for_each_site_event_in_block(block, sink);
}

std::unique_ptr<const SiteEvents> SeismicSource::events_at_site(const GeoPoint&, const std::vector<GeoPoint>*) const {
  return std::make_unique<const WholeSourceEvents>(*this);
}

void SeismicSource::for_each_event_for_site(const GeoPoint& site, EventSink sink,
                                            const std::vector<GeoPoint>* effective_expanded_polygon) const {
  // The temporary SiteEvents lives until the end of this statement, so it outlasts the whole
  // visit.
  events_at_site(site, effective_expanded_polygon)->for_each_event(sink);
}

ModeledSource::ModeledSource(SourceCommonFields common) : common_(std::move(common)) {
  if (is_blank(common_.name)) throw ValidationError("Source name must not be empty.");
  if (is_blank(common_.source_id)) throw ValidationError("Source ID must not be empty.");
  if (is_blank(common_.tectonic_region)) throw ValidationError("Tectonic region must not be empty.");
  // This follows the blank checks, so the ID quoted in its message is never blank.
  require_finite_rates(common_.source_id, common_.mfd);
  event_source_id_ = InternedText(common_.source_id);
}

Json ModeledSource::common_dict() const {
  Json data = Json::object();
  // The type comes from the derived class through a virtual call, so this belongs in a finished
  // object's to_dict, not in a constructor.
  data["type"] = std::string(source_type());
  data["name"] = common_.name;
  data["source_id"] = common_.source_id;
  data["tectonic_region"] = common_.tectonic_region;
  data["mfd"] = common_.mfd.to_dict();
  return data;
}

}  // namespace velmora
