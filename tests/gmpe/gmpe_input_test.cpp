/*
 * Checks the construction of GmpeInput: what it stores, which boundary values it takes, which rule
 * it reports first for broken input, and that it does not touch the heap. Most tests start from
 * one valid set of fields and alter it, so a failure points at the altered field. The heap check
 * relies on replacement allocation functions that serve the whole test program but count only
 * while a flag is set.
 */
#include "velmora/gmpe/gmpe_input.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <limits>
#include <new>

#include "support/expect_error.hpp"
#include "support/special_values.hpp"
#include "velmora/core/errors.hpp"

// Counts heap allocations while a test enables counting, to hold GmpeInput construction to its
// promise of not allocating in the engine's per-event loop.
namespace {
// Off except around the measured statement, so that allocations by the test framework and other
// tests are not counted. Both variables are atomic because operator new can be called from any
// thread.
std::atomic<bool> counting_allocations{false};
std::atomic<int> allocation_count{0};
}  // namespace

// Replaces the global allocation function for the whole program this is linked into, so it must
// keep the standard contract: a non-null pointer or std::bad_alloc. malloc(0) may return null,
// which would look like exhausted memory, hence the request for 1 byte when size is 0.
void* operator new(std::size_t size) {
  if (counting_allocations) ++allocation_count;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
// Memory from the operator new above comes from malloc and must go back through free. The sized
// form below needs the same body, since the compiler may call either one.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace velmora {
namespace {

using test::INF;
using test::NaN;

// Sets just the three values an input cannot do without; the optional ones stay empty, so a test
// that sets one knows it is the only one present.
GmpeInput::Fields valid_fields() { return {.magnitude = 6.5, .distance_km = 20.0, .vs30_m_s = 760.0}; }

// Applies the change to a fresh valid set on each call, so no case can leak into the next.
GmpeInput::Fields changed(const std::function<void(GmpeInput::Fields&)>& change) {
  GmpeInput::Fields fields = valid_fields();
  change(fields);
  return fields;
}

TEST(GmpeInput, KeepsEveryFieldAndConvertsATextMeasure) {
  const DistanceMeasures distances(12.0, 15.0, 11.0, 14.0, -2.0);
  const GmpeInput input(GmpeInput::Fields{.magnitude = 7.1,
                                          .distance_km = 14.0,
                                          .vs30_m_s = 400.0,
                                          .distances = distances,
                                          .distance_measure = std::string("Rrup"),
                                          .rake_degrees = -90.0,
                                          .dip_degrees = 45.0,
                                          .ztor_km = 0.0,
                                          .width_km = 12.5,
                                          .z1pt0_m = 300.0,
                                          .z2pt5_km = 1.2,
                                          .vs30_measured = false,
                                          .hypocentral_depth_km = 8.0,
                                          .backarc = true});
  EXPECT_EQ(input.magnitude(), 7.1);
  EXPECT_EQ(input.distance_km(), 14.0);
  EXPECT_EQ(input.vs30_m_s(), 400.0);
  ASSERT_TRUE(input.distances().has_value());
  // The offset Rx is signed, and its sign must survive storage.
  EXPECT_EQ(input.distances()->rx_km(), -2.0);
  EXPECT_EQ(input.distance_measure(), DistanceMeasureType::RUPTURE);
  EXPECT_EQ(input.rake_degrees(), -90.0);
  EXPECT_EQ(input.dip_degrees(), 45.0);
  // An empty optional never equals 0.0, so this tells a stored zero from an absent value. The
  // check of vs30_measured against false below works the same way.
  EXPECT_EQ(input.ztor_km(), 0.0);
  EXPECT_EQ(input.width_km(), 12.5);
  EXPECT_EQ(input.z1pt0_m(), 300.0);
  EXPECT_EQ(input.z2pt5_km(), 1.2);
  EXPECT_EQ(input.vs30_measured(), false);
  EXPECT_EQ(input.hypocentral_depth_km(), 8.0);
  EXPECT_TRUE(input.backarc());
}

TEST(GmpeInput, AbsentOptionalValuesStayAbsent) {
  const GmpeInput input(valid_fields());
  EXPECT_FALSE(input.distances().has_value());
  EXPECT_FALSE(input.distance_measure().has_value());
  EXPECT_FALSE(input.rake_degrees().has_value());
  EXPECT_FALSE(input.vs30_measured().has_value());
  // Unlike the fields above, backarc is a plain flag: leaving it out means false, not unknown.
  EXPECT_FALSE(input.backarc());
}

TEST(GmpeInput, AcceptsTheBoundaryValues) {
  using Change = std::function<void(GmpeInput::Fields&)>;
  // A negative distance is accepted for Rx alone, whether the measure comes as an enumerator or as
  // text. The dip interval is open at 0 and closed at 90, so 1e-9 and 90.0 both pass.
  for (const Change& change : std::initializer_list<Change>{
           [](auto& f) { f.distance_km = -3.0, f.distance_measure = DistanceMeasureType::RX; },
           [](auto& f) { f.distance_km = -3.0, f.distance_measure = std::string("Rx"); },
           [](auto& f) { f.distance_km = 0.0; },
           [](auto& f) { f.dip_degrees = 90.0; },
           [](auto& f) { f.dip_degrees = 1e-9; },
           [](auto& f) { f.rake_degrees = 1000.0; },  // any finite rake
           [](auto& f) { f.ztor_km = 0.0, f.z1pt0_m = 0.0, f.hypocentral_depth_km = 0.0; },
       }) {
    EXPECT_NO_THROW(GmpeInput{changed(change)});
  }
}

// Each case breaks one rule and, where there is one, a later rule too, so that the case also
// shows which rule is checked first.
TEST(GmpeInput, RefusesBrokenRulesInOrder) {
  struct Case {
    std::function<void(GmpeInput::Fields&)> change;
    const char* message;
  };
  // Overlapping faults chain the rules together. A zero Vs30 with a NaN rake must report Vs30, an
  // infinite rake with a zero dip must report the rake, and so on down to the hypocentral depth. A
  // new rule needs a row that also breaks the rule after it, and the row before it must be changed
  // to match. Text measures must match exactly: "rrup" and " Rrup" are both refused.
  const Case cases[] = {
      {[](auto& f) { f.magnitude = NaN, f.distance_km = INF; }, "Magnitude must be finite."},
      {[](auto& f) { f.magnitude = -INF; }, "Magnitude must be finite."},
      {[](auto& f) { f.distance_km = INF, f.distance_measure = std::string("Rfoo"); }, "Distance must be finite."},
      {[](auto& f) { f.distance_km = NaN; }, "Distance must be finite."},
      {[](auto& f) { f.distance_measure = std::string("Rfoo"), f.distance_km = -1.0; },
       "Unsupported GMPE distance measure."},
      {[](auto& f) { f.distance_measure = std::string("rrup"); }, "Unsupported GMPE distance measure."},
      {[](auto& f) { f.distance_measure = std::string(" Rrup"); }, "Unsupported GMPE distance measure."},
      {[](auto& f) { f.distance_measure = static_cast<DistanceMeasureType>(42); },
       "Unsupported GMPE distance measure."},
      {[](auto& f) { f.distance_km = -3.0, f.vs30_m_s = 0.0; },
       "Distance must be non-negative unless the selected measure is Rx."},
      {[](auto& f) { f.distance_km = -3.0, f.distance_measure = DistanceMeasureType::JOYNER_BOORE; },
       "Distance must be non-negative unless the selected measure is Rx."},
      {[](auto& f) { f.distance_km = -3.0, f.distance_measure = std::string("Rjb"); },
       "Distance must be non-negative unless the selected measure is Rx."},
      {[](auto& f) { f.vs30_m_s = 0.0, f.rake_degrees = NaN; }, "Vs30 must be finite and greater than zero."},
      {[](auto& f) { f.vs30_m_s = INF; }, "Vs30 must be finite and greater than zero."},
      {[](auto& f) { f.vs30_m_s = NaN; }, "Vs30 must be finite and greater than zero."},
      {[](auto& f) { f.vs30_m_s = 0.76, f.rake_degrees = NaN; }, "Vs30 must be between 100 and 3000 m/s (got 0.76)."},
      {[](auto& f) { f.vs30_m_s = 3001.0; }, "Vs30 must be between 100 and 3000 m/s (got 3001)."},
      {[](auto& f) { f.rake_degrees = INF, f.dip_degrees = 0.0; }, "Rake must be finite when provided."},
      {[](auto& f) { f.dip_degrees = 0.0, f.ztor_km = -1.0; }, "Dip must be in the interval (0, 90] degrees."},
      {[](auto& f) { f.dip_degrees = 90.5; }, "Dip must be in the interval (0, 90] degrees."},
      {[](auto& f) { f.dip_degrees = NaN; }, "Dip must be in the interval (0, 90] degrees."},
      {[](auto& f) { f.ztor_km = -0.1, f.width_km = -1.0; }, "Ztor must be finite and non-negative when provided."},
      {[](auto& f) { f.width_km = INF, f.z1pt0_m = -1.0; },
       "Rupture width must be finite and non-negative when provided."},
      {[](auto& f) { f.z1pt0_m = NaN, f.z2pt5_km = -1.0; }, "Z1.0 must be finite and non-negative when provided."},
      {[](auto& f) { f.z2pt5_km = -1.0, f.hypocentral_depth_km = -1.0; },
       "Z2.5 must be finite and non-negative when provided."},
      {[](auto& f) { f.hypocentral_depth_km = -1e-9; },
       "Hypocentral depth must be finite and non-negative when provided."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    test::expect_error<ValidationError>([&] { GmpeInput{changed(c.change)}; }, c.message);
  }
}

TEST(GmpeInput, ConstructionWithAnEnumeratorMeasureDoesNotAllocate) {
  // All fields are filled in before counting starts, so that only the constructor is measured. The
  // measure is an enumerator because a text one would bring in a std::string, which may allocate.
  GmpeInput::Fields fields = valid_fields();
  fields.distances = DistanceMeasures(12.0, 15.0, 11.0);
  fields.distance_measure = DistanceMeasureType::HYPOCENTRAL;
  fields.dip_degrees = 60.0;
  fields.z1pt0_m = 40.0;
  allocation_count = 0;
  counting_allocations = true;
  const GmpeInput input(fields);
  // Counting stops before the first EXPECT, since the test framework may allocate while it
  // evaluates or reports a check.
  counting_allocations = false;
  EXPECT_EQ(allocation_count, 0);
  EXPECT_EQ(input.distance_measure(), DistanceMeasureType::HYPOCENTRAL);
}

}  // namespace
}  // namespace velmora
