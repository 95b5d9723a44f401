/*
 * Checks that an earthquake event keeps the fields it is given and refuses bad ones on
 * construction. The tests start from one valid set of fields, change a few and build an event from
 * the result. The rules run in a fixed order: source ID, finiteness of magnitude and rate, then
 * their sign.
 */
#include "velmora/core/geometry/earthquake_event.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "support/expect_error.hpp"
#include "support/special_values.hpp"

namespace velmora {
namespace {

using test::throws_validation_error;

using test::INF;
using test::NaN;

// Leaves the optional fields unset, so the defaults show through. Tests that overwrite some fields
// can blame a refusal on those alone.
EarthquakeEvent::Fields valid_fields() {
  return {.source_id = InternedText("NAF-1"),
          .magnitude = 6.5,
          .annual_rate = 1e-3,
          .hypocenter = GeoPoint(40.7, 29.9, 10.0)};
}

TEST(EarthquakeEvent, KeepsItsFieldsWithOptionalOnesAbsentByDefault) {
  const EarthquakeEvent event(valid_fields());
  EXPECT_EQ(event.source_id().view(), "NAF-1");
  EXPECT_EQ(event.magnitude(), 6.5);
  EXPECT_EQ(event.annual_rate(), 1e-3);
  EXPECT_EQ(event.hypocenter(), GeoPoint(40.7, 29.9, 10.0));
  EXPECT_EQ(event.rupture_surface(), nullptr);
  // This tests presence, not value: an optional holding 0.0 counts as true and would fail here.
  EXPECT_FALSE(event.rake_degrees() || event.dip_degrees() || event.strike_degrees() || event.ztor_km() ||
               event.width_km());

  EarthquakeEvent::Fields fields = valid_fields();
  fields.rake_degrees = -90.0;
  fields.width_km = 12.0;
  const EarthquakeEvent normal(fields);
  EXPECT_EQ(normal.rake_degrees(), -90.0);
  EXPECT_EQ(normal.width_km(), 12.0);
  EXPECT_FALSE(normal.dip_degrees().has_value());
}

TEST(EarthquakeEvent, ReportsTheFirstBrokenRule) {
  struct Case {
    const char* source_id;
    double magnitude, annual_rate;
    const char* message;
  };
  // Both finiteness tests run before the tests against zero.
  for (const Case& c : {
           // The ID is tested first, so the two NaN values go unreported. An ID of only blanks
           // counts as empty.
           Case{"", NaN, NaN, "Event source ID must not be empty."},
           Case{" \t", 6.0, 1.0, "Event source ID must not be empty."},
           Case{"S", NaN, 0.0, "Event magnitude must be finite."},
           Case{"S", -INF, 1.0, "Event magnitude must be finite."},
           Case{"S", 0.0, NaN, "Event annual rate must be finite."},
           Case{"S", 6.0, INF, "Event annual rate must be finite."},
           Case{"S", 0.0, 0.0, "Event magnitude must be greater than zero."},
           Case{"S", -1.0, 1.0, "Event magnitude must be greater than zero."},
           Case{"S", 6.0, 0.0, "Event annual rate must be greater than zero."},
           Case{"S", 6.0, -1e-300, "Event annual rate must be greater than zero."},
       }) {
    EarthquakeEvent::Fields fields = valid_fields();
    fields.source_id = InternedText(c.source_id);
    fields.magnitude = c.magnitude;
    fields.annual_rate = c.annual_rate;
    // The braces matter: EarthquakeEvent(fields); with parentheses would declare a new variable
    // named fields instead of building an event from the captured ones.
    EXPECT_THAT([&] { EarthquakeEvent{fields}; }, throws_validation_error(c.message))
        << '"' << c.source_id << "\", " << c.magnitude << ", " << c.annual_rate;
  }
}

}  // namespace
}  // namespace velmora
