/*
 * Pins down which values a Site accepts and how it travels to and from JSON. The first tests build
 * sites directly and compare exact refusal messages, which fixes the order in which the rules are
 * applied. The SiteDict tests then go through to_dict and from_dict: written text, a round trip,
 * lenient reading of numbers and texts, and refusals. Values that can be read meet the same rules
 * and messages as direct construction, while unreadable ones are only required to raise
 * std::invalid_argument.
 */
#include "velmora/core/geometry/site.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "support/expect_error.hpp"
#include "support/special_values.hpp"
#include "velmora/core/json_values.hpp"

namespace velmora {
namespace {

using test::throws_validation_error;

using test::INF;
using test::NaN;

// The blanks around the name must survive, and 90 and -180 show that the coordinate limits
// themselves are accepted.
TEST(Site, StoresItsNameUnchangedAndSitsOnTheSurface) {
  const Site site("  Bridge pier 3 ", 90.0, -180.0, 760.0);
  EXPECT_EQ(site.name(), "  Bridge pier 3 ");
  EXPECT_EQ(site.vs30(), 760.0);
  EXPECT_EQ(site.point(), GeoPoint(90.0, -180.0, 0.0));
}

// Rows with several bad values settle the precedence: name, latitude, longitude, then Vs30. The
// range rule for Vs30 comes last, so 0.0 is refused as not positive while 0.76 gets the range
// message.
TEST(Site, ReportsTheFirstBrokenRule) {
  struct Case {
    const char* name;
    double latitude, longitude, vs30;
    const char* message;
  };
  for (const Case& c : {
           // 1e-320 below is a subnormal double with few significant bits, which is why its
           // message shows 9.99989e-321.
           Case{"", NaN, NaN, 0.0, "Site name must not be empty."},
           Case{" \t\n", 0.0, 0.0, 760.0, "Site name must not be empty."},
           Case{"\xC2\xA0\xE3\x80\x80", 0.0, 0.0, 760.0, "Site name must not be empty."},  // Unicode blanks
           Case{"A", NaN, INF, 0.0, "Latitude must be finite and between -90 and 90 degrees."},
           Case{"A", -90.001, 0.0, 760.0, "Latitude must be finite and between -90 and 90 degrees."},
           Case{"A", 0.0, INF, 0.0, "Longitude must be finite and between -180 and 180 degrees."},
           Case{"A", 0.0, 180.001, 760.0, "Longitude must be finite and between -180 and 180 degrees."},
           Case{"A", 0.0, 0.0, 0.0, "Vs30 must be finite and greater than zero."},
           Case{"A", 0.0, 0.0, -760.0, "Vs30 must be finite and greater than zero."},
           Case{"A", 0.0, 0.0, NaN, "Vs30 must be finite and greater than zero."},
           Case{"A", 0.0, 0.0, INF, "Vs30 must be finite and greater than zero."},
           // Outside the physical range, typing slips and values no soil or rock has.
           Case{"A", 0.0, 0.0, 0.76, "Vs30 must be between 100 and 3000 m/s (got 0.76)."},
           Case{"A", 0.0, 0.0, 1e-320, "Vs30 must be between 100 and 3000 m/s (got 9.99989e-321)."},
           Case{"A", 0.0, 0.0, 99.99, "Vs30 must be between 100 and 3000 m/s (got 99.99)."},
           Case{"A", 0.0, 0.0, 3000.5, "Vs30 must be between 100 and 3000 m/s (got 3000.5)."},
       }) {
    // The row's values are streamed so that a failure inside the loop can be traced to its case.
    EXPECT_THAT([&] { Site(c.name, c.latitude, c.longitude, c.vs30); }, throws_validation_error(c.message))
        << c.name << ", " << c.latitude << ", " << c.longitude << ", " << c.vs30;
  }
  // The range holds both of its ends.
  EXPECT_EQ(Site("A", 0.0, 0.0, 100.0).vs30(), 100.0);
  EXPECT_EQ(Site("A", 0.0, 0.0, 3000.0).vs30(), 3000.0);
}

TEST(SiteDict, WritesAllKeysInOrder) {
  // Comparing the whole text checks key order too, and that whole numbers are written as 41.0
  // rather than 41.
  EXPECT_EQ(Site("Pier", 41, 29, 760).to_dict().dump(),
            R"({"name":"Pier","latitude":41.0,"longitude":29.0,"vs30":760.0})");
}

TEST(SiteDict, RoundTripsThroughJsonText) {
  // The long decimals and the non-ASCII name would expose digits or bytes lost in the text, as the
  // comparisons allow no tolerance.
  const Site site(" Pier \xC3\xA7", 40.987654321098765, 29.123456789012345, 412.5);
  const Site read = Site::from_dict(Json::parse(site.to_dict().dump()));
  EXPECT_EQ(read.name(), site.name());
  EXPECT_EQ(read.point(), site.point());
  EXPECT_EQ(read.vs30(), site.vs30());
}

TEST(SiteDict, ReadsNumericTextsAndNumbersAsNames) {
  // A numeric name becomes its shortest text, and blanks around a numeric text are ignored.
  const Site site = Site::from_dict(Json::parse(R"({"name": 12, "latitude": "41", "longitude": 29, "vs30": " 760 "})"));
  EXPECT_EQ(site.name(), "12");
  EXPECT_EQ(site.point(), GeoPoint(41.0, 29.0));
  EXPECT_EQ(site.vs30(), 760.0);
  EXPECT_EQ(Site::from_dict(Json::parse(R"({"name": 0.3, "latitude": 0, "longitude": 0, "vs30": 100})")).name(), "0.3");
}

TEST(SiteDict, AppliesTheConstructionRulesToWhatIsRead) {
  EXPECT_THAT([] { Site::from_dict(Json::parse(R"({"name": "  ", "latitude": 0, "longitude": 0, "vs30": 760})")); },
              throws_validation_error("Site name must not be empty."));
  // The text "inf" is read as a number, so it is the latitude rule that refuses it, ahead of the
  // Vs30 of 1, which is also out of range.
  EXPECT_THAT([] { Site::from_dict(Json::parse(R"({"name": "A", "latitude": "inf", "longitude": 0, "vs30": 1})")); },
              throws_validation_error("Latitude must be finite and between -90 and 90 degrees."));
  EXPECT_THAT([] { Site::from_dict(Json::parse(R"({"name": "A", "latitude": 0, "longitude": 0, "vs30": "0"})")); },
              throws_validation_error("Vs30 must be finite and greater than zero."));
}

TEST(SiteDict, RefusesBadValuesMissingKeysAndNonObjects) {
  const Json valid = Json::parse(R"({"name": "A", "latitude": 41, "longitude": 29, "vs30": 760})");
  for (const char* key : {"name", "latitude", "longitude", "vs30"}) {
    // Starting from a fresh copy leaves one defect per attempt.
    Json missing = valid;
    missing.erase(key);
    EXPECT_THROW(Site::from_dict(missing), std::invalid_argument) << key;
    // Neither true nor a one-element array may pass as a number or a name.
    for (const Json& bad : {Json(nullptr), Json(true), Json::array({1}), Json::object({{"a", 1}})}) {
      Json changed = valid;
      changed[key] = bad;
      EXPECT_THROW(Site::from_dict(changed), std::invalid_argument) << key << " = " << bad.dump();
    }
  }
  Json text_vs30 = valid;
  text_vs30["vs30"] = "fast";
  EXPECT_THROW(Site::from_dict(text_vs30), std::invalid_argument);
  // The array holds valid values in the right order, yet is refused because the fields must be
  // keyed.
  for (const Json& data : {Json::array({"A", 41, 29, 760}), Json(nullptr), Json("A")}) {
    EXPECT_THROW(Site::from_dict(data), std::invalid_argument) << data.dump();
  }
}

}  // namespace
}  // namespace velmora
