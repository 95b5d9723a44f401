// The engine spreads sources and their event blocks over threads: its curves must have the same
// bits for any thread count as the sequential sum over the sources' events in order, and its
// errors must be the ones a sequential run meets first.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <tbb/info.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine_reference.hpp"
#include "support/expect_error.hpp"
#include "velmora/core/errors.hpp"
#include "velmora/core/sources/point_source.hpp"

namespace velmora {
namespace {

using test::bits_of;
using test::curve_with_limit;
using test::expect_bits_for_every_thread_count;
using test::LEVELS;
using test::rupture_model;
using test::sequential_rates;
using test::SITE;
using test::TestModelOptions;
using test::TestPgaGmpe;
using test::THREAD_LIMITS;
using test::throws_validation_error;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// Events in fixed blocks; a block or the preparation can be told to fail with a message, a block
// after yielding its events.
class BlockSource final : public SeismicSource {
 public:
  // Designated initializers must follow declaration order, so moving a field breaks the brace
  // lists in the tests below. With the defaults there are no blocks at all, which is how the tests
  // make an empty source.
  struct Fields {
    std::string source_id = "blocks";
    std::vector<std::vector<EarthquakeEvent>> blocks;
    // Index into `blocks`. While it is unset no block fails, and an index at or past the block
    // count is never reached.
    std::optional<std::size_t> failing_block;
    // One message serves both kinds of failure. The error tests put a distinct text on the failure
    // that must win and leave this default on the others, so the message shows which one was
    // raised.
    std::string failure = "block failed";
    bool preparation_fails = false;
  };

  explicit BlockSource(Fields fields) : fields_(std::move(fields)) {}

  const std::string& source_id() const noexcept override { return fields_.source_id; }
  std::string_view source_type() const noexcept override { return "blocks"; }
  // Walks the blocks in index order through the same helper as the site events, so a whole walk
  // and a block-by-block walk deliver identical events. A failing block's exception ends the walk
  // before any later block.
  void for_each_event(EventSink sink) const override {
    for (std::size_t block = 0; block < fields_.blocks.size(); ++block) for_each_event_in_block(block, sink);
  }
  // The site and the optional points are ignored, so the events are the same everywhere. A
  // preparation failure throws before a SiteEvents object exists; for_each_event does not look at
  // that flag.
  std::unique_ptr<const SiteEvents> events_at_site(const GeoPoint&, const std::vector<GeoPoint>*) const override {
    if (fields_.preparation_fails) throw ValidationError(fields_.failure);
    return std::make_unique<const Events>(*this);
  }

 private:
  // Keeps only a reference, so the source must outlive the events it hands out. Calls for
  // different blocks share nothing but the source's fields, which do not change after
  // construction.
  class Events final : public SiteEvents {
   public:
    explicit Events(const BlockSource& source) : source_(source) {}
    std::size_t block_count() const noexcept override { return source_.fields_.blocks.size(); }
    void for_each_event_in_block(std::size_t block, EventSink sink) const override {
      source_.for_each_event_in_block(block, sink);
    }

   private:
    const BlockSource& source_;
  };

  // `block` is not range-checked and must be below the block count. The failure comes after the
  // loop, so the sink has already taken all events of the block when the exception leaves. An
  // unset `failing_block` compares unequal to every index.
  void for_each_event_in_block(std::size_t block, EventSink sink) const {
    for (const EarthquakeEvent& event : fields_.blocks[block]) sink(event);
    if (fields_.failing_block == block) throw ValidationError(fields_.failure);
  }

  Fields fields_;
};

// `count` blocks of `size` events spread around the site, magnitudes 4.5 to 7.4.
std::vector<std::vector<EarthquakeEvent>> spread_blocks(std::size_t count, std::size_t size) {
  std::vector<std::vector<EarthquakeEvent>> blocks(count);
  for (std::size_t b = 0; b < count; ++b) {
    for (std::size_t e = 0; e < size; ++e) {
      // Running index over all blocks: with size 7, event 2 of block 3 has k = 23. Magnitude and
      // rate depend on it, so the events differ from block to block as well as within one.
      const double k = static_cast<double>(b * size + e);
      // The magnitude climbs by 0.1 and wraps every 30 events: k = 29 gives 7.4 and k = 30 gives
      // 4.5 again. The rate falls from 1e-4 at k = 0 to about 2.6e-6 at k = 100, so the terms of a
      // sum differ widely in size. Depths cycle through 5, 10 and 15 km.
      blocks[b].emplace_back(EarthquakeEvent::Fields{
          .source_id = InternedText("blocks"),
          .magnitude = 4.5 + 0.1 * static_cast<double>((b * size + e) % 30),
          .annual_rate = 1e-4 / (1.0 + 0.37 * k),
          .hypocenter = GeoPoint(40.0 + 0.013 * static_cast<double>(e), 30.0 + 0.011 * static_cast<double>(b),
                                 5.0 + static_cast<double>(e % 3) * 5.0)});
    }
  }
  return blocks;
}

SourcePtr point_source(const std::string& id, GeoPoint location, bool simple) {
  PointSource::Fields fields{
      .common = {.name = id,
                 .source_id = id,
                 .mfd = TruncatedGutenbergRichter(
                     {.a_value = 4.0, .b_value = 1.0, .min_magnitude = 4.5, .max_magnitude = 7.5})},
      .location = location};
  // Without distributions the source yields point events. The three depths and four planes below
  // each have weights adding up to 1 and split every magnitude bin into 3 x 4 = 12 events, a count
  // the block test relies on.
  if (!simple) {
    fields.hypocentral_depth_distribution = {{5.0, 0.3}, {10.0, 0.4}, {15.0, 0.3}};
    fields.nodal_plane_distribution = {
        {0.0, 90.0, 0.0, 0.25}, {45.0, 60.0, 90.0, 0.25}, {120.0, 45.0, -90.0, 0.25}, {300.0, 30.0, 180.0, 0.25}};
  }
  return std::make_shared<PointSource>(std::move(fields));
}

// Declares SA at 1 s and no PGA.
class SaOnlyGmpe final : public PgaGmpe {
 public:
  std::string name() const override { return "SA only"; }
  std::string type_name() const override { return "SaOnlyGmpe"; }
  const GmpeCapabilities& capabilities() const override { return capabilities_; }
  // Returns a valid distribution instead of throwing, so a refusal of this model has to come from
  // its declared capabilities.
  LognormalGroundMotion pga(const GmpeInput&) const override { return {0.0, 0.5}; }

 private:
  GmpeCapabilities capabilities_{false, {SpectralAcceleration(1.0)}};
};

TEST(ParallelEngine, PointSourceCurvesHaveTheBitsOfTheSequentialSumForEveryThreadCount) {
  // Simple sources (point events), sources with ruptures over depths and planes, and a model that
  // builds ruptures for point events itself.
  const std::vector<SourcePtr> sources{point_source("simple", GeoPoint(40.1, 30.0, 10.0), true),
                                       point_source("planes", GeoPoint(40.4, 30.3, 10.0), false),
                                       point_source("far", GeoPoint(41.5, 31.0, 10.0), false)};
  // The loop's braced list needs elements of one type, so both pointers are spelled out as
  // pointers to const; `auto` would give a different type.
  const std::shared_ptr<const TestPgaGmpe> hypocentral = std::make_shared<TestPgaGmpe>();
  // The type name selects the behaviour: "ChiouYoungs2014" is one of the names for which the
  // engine builds a rupture around an event that has none.
  const std::shared_ptr<const TestPgaGmpe> context = std::make_shared<TestPgaGmpe>(
      TestModelOptions{.type_name = "ChiouYoungs2014", .distance_measure = DistanceMeasureType::RUPTURE});
  for (const auto& model : {hypocentral, rupture_model(), context}) {
    SCOPED_TRACE(model->type_name());
    const std::vector<double> expected = sequential_rates(*model, sources);
    // Guards against a curve of zeros, which would match for any thread count and prove nothing.
    // Being an ASSERT, it also ends the test for the remaining models.
    ASSERT_GT(expected.front(), 0.0);
    expect_bits_for_every_thread_count(model, sources, expected);
  }
}

TEST(ParallelEngine, ManySmallBlocksAndOneLargeSumToTheSequentialBits) {
  // 200 blocks of 7 events, then no blocks, then one block of 500. The work is uneven both within
  // a source and between sources, and the empty source must neither add to the sum nor shift the
  // order of the others.
  const std::vector<SourcePtr> sources{
      std::make_shared<BlockSource>(BlockSource::Fields{.source_id = "many", .blocks = spread_blocks(200, 7)}),
      std::make_shared<BlockSource>(BlockSource::Fields{.source_id = "empty"}),
      std::make_shared<BlockSource>(BlockSource::Fields{.source_id = "one", .blocks = spread_blocks(1, 500)})};
  const auto model = std::make_shared<TestPgaGmpe>();
  expect_bits_for_every_thread_count(model, sources, sequential_rates(*model, sources));
}

TEST(ParallelEngine, LogicTreeCurvesHaveTheBitsOfTheWeightedBranchSums) {
  const std::vector<SourcePtr> sources{
      point_source("planes", GeoPoint(40.4, 30.3, 10.0), false),
      std::make_shared<BlockSource>(BlockSource::Fields{.blocks = spread_blocks(40, 5)})};
  // The two branches differ in model form as well as in distance measure, so swapped or shared
  // branch sums would change the result.
  const auto first = std::make_shared<TestPgaGmpe>();
  const auto second = std::make_shared<TestPgaGmpe>(
      TestModelOptions{.form = {.a = -0.5, .b = 0.55}, .distance_measure = DistanceMeasureType::JOYNER_BOORE});
  const auto tree = std::make_shared<const GmpeLogicTree>(
      std::vector{GmpeLogicTreeBranch("a", first, 0.3), GmpeLogicTreeBranch("b", second, 0.7)});

  const std::vector<double> first_rates = sequential_rates(*first, sources);
  const std::vector<double> second_rates = sequential_rates(*second, sources);
  std::vector<double> expected;
  for (std::size_t i = 0; i < LEVELS.size(); ++i) {
    // Each branch's rate is already rounded when its weight is applied, and only then are the
    // products added. Weighting every event's term instead would round at other places and could
    // change the last bits.
    test::ShewchukSum sum;
    sum.add(0.3 * first_rates[i]);
    sum.add(0.7 * second_rates[i]);
    expected.push_back(sum.value());
  }
  expect_bits_for_every_thread_count(tree, sources, expected);
}

TEST(ParallelEngine, PointSourceBlocksAreItsMagnitudeBinsInOrder) {
  const SourcePtr source = point_source("planes", GeoPoint(40.4, 30.3, 10.0), false);
  // The cast to a reference throws if the source is of another type, so `point` is never null. It
  // is needed to reach the magnitude bins.
  const auto& point = dynamic_cast<const PointSource&>(*source);
  const std::unique_ptr<const SiteEvents> events = source->events_at_site(SITE.point());
  // Must stop the test on a mismatch, because the loop below uses the block number as an index
  // into the bins.
  ASSERT_EQ(events->block_count(), point.mfd().bins().size());

  std::vector<std::pair<double, double>> whole;
  source->for_each_event(
      [&](const EarthquakeEvent& event) { whole.emplace_back(event.magnitude(), event.annual_rate()); });
  std::vector<std::pair<double, double>> by_block;
  for (std::size_t block = 0; block < events->block_count(); ++block) {
    // Collects the block's events in the order delivered and checks that all of them carry the
    // magnitude of the bin with the same number.
    events->for_each_event_in_block(block, [&](const EarthquakeEvent& event) {
      EXPECT_EQ(event.magnitude(), point.mfd().bins()[block].magnitude);
      by_block.emplace_back(event.magnitude(), event.annual_rate());
    });
  }
  // Compares the doubles exactly and in order, so a block that reorders its depths or planes fails
  // even when its total rate is unchanged.
  EXPECT_EQ(by_block, whole);
  // Twelve events per bin from three depths and four planes; with 30 bins that is 360 events.
  EXPECT_EQ(whole.size(), point.mfd().bins().size() * 12);
}

// Failures placed in sequential order: the earliest must win whatever the schedule.
struct FailureCase {
  const char* what;
  std::vector<BlockSource::Fields> sources;
  // The message expected from the engine, which for a failed preparation has the source's id in
  // front of the source's own text.
  std::string first_failure;
};

TEST(ParallelEngine, RaisesTheErrorASequentialRunMeetsFirst) {
  const auto blocks = spread_blocks(30, 3);
  // Sequential order takes a source's preparation, then its blocks, then the next source. In the
  // first case the failures are at blocks 29 and 30 counted over both sources, so they are
  // neighbours that can easily finish in the other order. In the last case the first source
  // completes and the second fails before any of its blocks.
  const std::vector<FailureCase> cases{
      {"a late block of an early source before an earlier block of a later source",
       {{.blocks = blocks, .failing_block = 29, .failure = "first"}, {.blocks = blocks, .failing_block = 0}},
       "first"},
      {"a block before a later source's preparation",
       {{.blocks = blocks, .failing_block = 17, .failure = "first"}, {.blocks = blocks, .preparation_fails = true}},
       "first"},
      {"a preparation before every block of the sources after it",
       {{.blocks = blocks},
        {.blocks = blocks, .failure = "first", .preparation_fails = true},
        {.blocks = blocks, .failing_block = 0},
        {.blocks = blocks, .preparation_fails = true}},
       "Source blocks: first"},
  };
  const auto model = std::make_shared<TestPgaGmpe>();
  for (const FailureCase& failure : cases) {
    SCOPED_TRACE(failure.what);
    std::vector<SourcePtr> sources;
    for (const BlockSource::Fields& fields : failure.sources) sources.push_back(std::make_shared<BlockSource>(fields));
    // The same sources are reused for every limit, which works because a failure leaves no mark on
    // them.
    for (const int threads : THREAD_LIMITS) {
      EXPECT_THAT([&] { curve_with_limit(model, sources, threads); }, throws_validation_error(failure.first_failure));
    }
  }
}

TEST(ParallelEngine, AnEarlierBranchsEventErrorWinsOverALaterBranchsCapabilityError) {
  // The first branch refuses the point events of a rupture-distance request; the second branch
  // cannot serve PGA at all.
  const std::vector<SourcePtr> sources{
      std::make_shared<BlockSource>(BlockSource::Fields{.blocks = spread_blocks(8, 2)})};
  // These events have no rupture, and Rx is defined only relative to one, so this branch fails
  // while preparing its events.
  const auto rx = std::make_shared<TestPgaGmpe>(TestModelOptions{.distance_measure = DistanceMeasureType::RX});
  const auto sa_only = std::make_shared<SaOnlyGmpe>();
  // Building the tree with a model that cannot serve PGA succeeds; the refusal comes only during
  // the calculation. Branches count in tree order, so the first branch's events come before the
  // second branch's capability check.
  const auto tree = std::make_shared<const GmpeLogicTree>(
      std::vector{GmpeLogicTreeBranch("rx", rx, 0.5), GmpeLogicTreeBranch("sa", sa_only, 0.5)});
  for (const int threads : THREAD_LIMITS) {
    EXPECT_THAT([&] { curve_with_limit(tree, sources, threads); },
                throws_validation_error("Rx is unavailable for a point-event representation."));
  }
}

// Shares of a curve's blocks, as processes compute them: `cuts` splits the blocks at these
// fractions of their count, share r computed on r + 1 threads.
std::vector<CurveShare> shares_of(const HazardEngine& engine, std::span<const SourcePtr> sources,
                                  const std::vector<double>& cuts) {
  std::vector<CurveShare> shares;
  // n cuts make n + 1 shares, so the loop includes r = n. An empty list gives a single share
  // holding everything.
  for (std::size_t r = 0; r <= cuts.size(); ++r) {
    // Called with the block count of each source. Blocks are numbered consecutively across the
    // sources, so a range may start in one source and end in another.
    const auto choose = [&](std::span<const std::size_t> counts) {
      std::size_t total = 0;
      for (const std::size_t count : counts) total += count;
      const auto at = [&](std::size_t cut) {
        if (cut == 0) return std::size_t{0};
        if (cut > cuts.size()) return total;
        // Rounds down. For 70 blocks the cuts 0.1, 0.1 and 0.9 fall at 7, 7 and 63, giving the
        // ranges 0-7, 7-7, 7-63 and 63-70 with the end excluded. Cuts must ascend from 0 to 1.
        return static_cast<std::size_t>(cuts[cut - 1] * static_cast<double>(total));
      };
      // The end of share r is computed exactly like the start of share r + 1, so neighbouring
      // shares leave no gap and no overlap whatever the rounding.
      return BlockRange{at(r), at(r + 1)};
    };
    shares.push_back(run_with_thread_limit(static_cast<int>(r) + 1, [&] {
      return engine.compute_hazard_curve_share({.site = SITE, .sources = sources, .intensity_levels = LEVELS}, choose);
    }));
  }
  return shares;
}

// The splits cover a single share, two halves, an empty share in the middle (0.1 twice) and an
// empty last share (a cut at 1.0).
const std::vector<std::vector<double>> SPLITS{{}, {0.5}, {0.1, 0.1, 0.9}, {0.3, 0.6, 1.0}};

TEST(CurveShares, MergeToTheBitsOfOneCalculationForAnySplit) {
  const std::vector<SourcePtr> sources{
      point_source("planes", GeoPoint(40.4, 30.3, 10.0), false),
      std::make_shared<BlockSource>(BlockSource::Fields{.source_id = "empty"}),
      std::make_shared<BlockSource>(BlockSource::Fields{.blocks = spread_blocks(40, 5)})};
  const auto second = std::make_shared<TestPgaGmpe>(
      TestModelOptions{.form = {.a = -0.5, .b = 0.55}, .distance_measure = DistanceMeasureType::JOYNER_BOORE});
  const auto tree = std::make_shared<const GmpeLogicTree>(std::vector{
      GmpeLogicTreeBranch("a", std::make_shared<TestPgaGmpe>(), 0.3), GmpeLogicTreeBranch("b", second, 0.7)});
  // Runs a bare model and a logic tree, so merging is checked for one sum per level and for a
  // weighted set of branches.
  for (const GmpeOrLogicTree& gmpe : {GmpeOrLogicTree(second), GmpeOrLogicTree(tree)}) {
    const HazardEngine engine(gmpe);
    const HazardCurveRequest request{.site = SITE, .sources = sources, .intensity_levels = LEVELS};
    // The reference is the engine's own undivided calculation, compared as bit patterns so that
    // even a difference in the last place fails.
    const std::vector<std::uint64_t> expected = bits_of(engine.compute_hazard_curve(request).annual_exceedance_rates());
    for (const std::vector<double>& cuts : SPLITS) {
      SCOPED_TRACE(cuts.size() + 1);
      const std::vector<CurveShare> shares = shares_of(engine, sources, cuts);
      EXPECT_EQ(bits_of(engine.merge_hazard_curve_shares(request, shares).annual_exceedance_rates()), expected);
    }
  }

  // The chooser sees each source's blocks: the point source's magnitude bins, none, forty.
  std::vector<std::size_t> seen;
  // The returned share is discarded, since only the argument passed to the chooser matters here.
  // The counts are copied out because a span does not own its elements.
  HazardEngine(second).compute_hazard_curve_share({.site = SITE, .sources = sources, .intensity_levels = LEVELS},
                                                  [&](std::span<const std::size_t> counts) {
                                                    seen.assign(counts.begin(), counts.end());
                                                    return BlockRange{};
                                                  });
  // The empty source keeps its zero, so positions in the counts match positions in the source
  // list.
  EXPECT_EQ(seen, (std::vector<std::size_t>{30, 0, 40}));
}

// The merge raises what one calculation over every block raises first, whichever share met it.
TEST(CurveShares, MergeRaisesTheErrorOneCalculationMeetsFirst) {
  const auto blocks = spread_blocks(30, 3);
  const auto model = std::make_shared<TestPgaGmpe>();
  const auto sa_only = std::make_shared<SaOnlyGmpe>();
  const auto sa_second = std::make_shared<const GmpeLogicTree>(
      std::vector{GmpeLogicTreeBranch("a", model, 0.5), GmpeLogicTreeBranch("sa", sa_only, 0.5)});
  struct ShareFailureCase {
    const char* what;
    GmpeOrLogicTree gmpe;
    std::vector<BlockSource::Fields> sources;
    std::string first_failure;
  };
  // The merge cannot simply raise the first share's error. In the second case a cut at 0.5 leaves
  // blocks 0-14 to the first share, which meets only the second branch's refusal, while block 28
  // fails in the second share and comes earlier in sequence. In the third, blocks 29 and 30 of 60
  // fall on either side of that cut.
  const std::vector<ShareFailureCase> cases{
      {"a late share's block before an early share's failed preparation",
       model,
       {{.blocks = blocks, .failing_block = 25, .failure = "first"}, {.blocks = blocks, .preparation_fails = true}},
       "first"},
      {"a late share's block in the first branch before every share's refusal in the second",
       sa_second,
       {{.blocks = blocks, .failing_block = 28, .failure = "first"}},
       "first"},
      {"the earliest of two blocks in different shares",
       model,
       {{.blocks = blocks, .failing_block = 29, .failure = "first"}, {.blocks = blocks, .failing_block = 0}},
       "first"},
      {"a refusal before every block", sa_only, {{.blocks = blocks, .failing_block = 0}}, "does not support PGA"},
  };
  for (const ShareFailureCase& failure : cases) {
    SCOPED_TRACE(failure.what);
    std::vector<SourcePtr> sources;
    for (const BlockSource::Fields& fields : failure.sources) sources.push_back(std::make_shared<BlockSource>(fields));
    const HazardEngine engine(failure.gmpe);
    const HazardCurveRequest request{.site = SITE, .sources = sources, .intensity_levels = LEVELS};
    // Stays empty if the calculation does not throw, and the substring check below then fails.
    std::string single;
    try {
      engine.compute_hazard_curve(request);
    } catch (const ValidationError& error) {
      single = error.what();
    }
    EXPECT_THAT(single, HasSubstr(failure.first_failure));
    for (const std::vector<double>& cuts : SPLITS) {
      SCOPED_TRACE(cuts.size() + 1);
      // Outside any expectation on purpose: a share that meets an error must still return normally
      // and carry the error along, so that the merge can choose among all shares.
      const std::vector<CurveShare> shares = shares_of(engine, sources, cuts);
      // Expects the message captured from the undivided run rather than the short text of the
      // case, so the error's wording must survive the sharing too.
      EXPECT_THAT([&] { engine.merge_hazard_curve_shares(request, shares); }, throws_validation_error(single));
    }
  }
}

TEST(CurveShares, MergeRefusesSharesThatMissOrRepeatBlocks) {
  const std::vector<SourcePtr> sources{
      std::make_shared<BlockSource>(BlockSource::Fields{.blocks = spread_blocks(10, 2)})};
  const HazardEngine engine(std::make_shared<TestPgaGmpe>());
  const HazardCurveRequest request{.site = SITE, .sources = sources, .intensity_levels = LEVELS};
  std::vector<CurveShare> shares = shares_of(engine, sources, {0.5});
  // The correct second range is 5 to 10. Starting at 4 repeats a block, starting at 6 leaves out
  // block 5, and ending at 9 leaves out the last one.
  for (const BlockRange wrong : {BlockRange{4, 10}, BlockRange{6, 10}, BlockRange{5, 9}}) {
    std::vector<CurveShare> altered = shares;
    // Changes only the stated range and keeps the sums, so the merge has to notice the mismatch
    // from the ranges themselves.
    altered[1].blocks = wrong;
    EXPECT_THAT([&] { engine.merge_hazard_curve_shares(request, altered); },
                ThrowsMessage<std::runtime_error>("The shares of a hazard curve do not cover its blocks once each."));
  }
  // The loop altered copies, so these ranges still cover all blocks and the merge gets as far as
  // its size check. The first model now lacks the sum for one level.
  shares[0].model_sums[0].pop_back();
  EXPECT_THAT(
      [&] { engine.merge_hazard_curve_shares(request, shares); },
      ThrowsMessage<std::runtime_error>("The shares of a hazard curve do not hold a sum for every model and level."));
}

TEST(ThreadLimit, RunsInAnArenaOfAtMostThatManyThreadsAndRefusesLimitsOutOfRange) {
  // Reads the concurrency of the arena it runs in, so it must be called through
  // run_with_thread_limit to see the limit.
  const auto arena_threads = [] { return tbb::this_task_arena::max_concurrency(); };
  const int cores = tbb::info::default_concurrency();
  EXPECT_EQ(run_with_thread_limit(1, arena_threads), 1);
  // A limit is an upper bound and does not add threads: a machine with one core gives 1 here.
  EXPECT_EQ(run_with_thread_limit(2, arena_threads), std::min(2, cores));
  // Expects every core, which assumes a machine with no more cores than the maximum limit.
  EXPECT_EQ(run_with_thread_limit(MAX_THREAD_LIMIT, arena_threads), cores);
  EXPECT_EQ(run_with_thread_limit(std::nullopt, arena_threads), cores);
  // Takes the values just outside both ends of the range and a negative one. An explicit 0 is
  // refused and does not mean "no limit"; an empty optional does.
  for (const int limit : {0, -1, MAX_THREAD_LIMIT + 1}) {
    SCOPED_TRACE(limit);
    EXPECT_THAT([&] { run_with_thread_limit(limit, [] { return 0; }); },
                throws_validation_error("Thread limit must be a whole number from 1 to 1024."));
  }
}

}  // namespace
}  // namespace velmora
