#pragma once

#include <string>
#include <utility>
#include <vector>

#include "velmora/core/sources/seismic_source.hpp"

namespace velmora::test {

// A source that yields a fixed list of events, for tests of everything downstream of sources.
class ListSource final : public SeismicSource {
 public:
  ListSource(std::string source_id, std::vector<EarthquakeEvent> events)
      : source_id_(std::move(source_id)), events_(std::move(events)) {}

  const std::string& source_id() const noexcept override { return source_id_; }
  std::string_view source_type() const noexcept override { return "list"; }
  void for_each_event(EventSink sink) const override {
    for (const EarthquakeEvent& event : events_) sink(event);
  }

 private:
  std::string source_id_;
  std::vector<EarthquakeEvent> events_;
};

// An event of source "s" at a hypocentre.
inline EarthquakeEvent make_event(double magnitude, double annual_rate, GeoPoint hypocenter) {
  return EarthquakeEvent(
      {.source_id = InternedText("s"), .magnitude = magnitude, .annual_rate = annual_rate, .hypocenter = hypocenter});
}

}  // namespace velmora::test
