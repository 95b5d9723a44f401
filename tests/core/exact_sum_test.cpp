#include "velmora/core/exact_sum.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

#include "support/shewchuk_sum.hpp"
#include "support/special_values.hpp"

namespace velmora {
namespace {

using test::INF;
using test::NaN;
constexpr double MAX = std::numeric_limits<double>::max();
constexpr double MIN_NORMAL = std::numeric_limits<double>::min();
constexpr double TINY = std::numeric_limits<double>::denorm_min();

std::uint64_t bits_of(double x) { return std::bit_cast<std::uint64_t>(x); }

// Same bits (so -0.0 differs from +0.0, and any NaN equals any NaN).
::testing::AssertionResult same_double(double expected, double actual) {
  if (std::isnan(expected) && std::isnan(actual)) return ::testing::AssertionSuccess();
  if (bits_of(expected) == bits_of(actual)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << std::hexfloat << "expected " << expected << ", got " << actual;
}

double sum_of(std::initializer_list<double> terms) {
  const std::vector<double> v(terms);
  return exact_sum(v);
}

double reference(const std::vector<double>& terms) {
  test::ShewchukSum sum;
  for (double t : terms) sum.add(t);
  EXPECT_FALSE(sum.overflowed());
  return sum.value();
}

TEST(ExactSum, EmptyIsPositiveZero) {
  EXPECT_TRUE(same_double(0.0, ExactSum().value()));
  EXPECT_TRUE(same_double(0.0, exact_sum({})));
}

TEST(ExactSum, ZeroSigns) {
  // Only -0.0 terms: -0.0, as IEEE addition of them gives. Any other exact zero: +0.0.
  EXPECT_TRUE(same_double(-0.0, sum_of({-0.0})));
  EXPECT_TRUE(same_double(-0.0, sum_of({-0.0, -0.0, -0.0})));
  EXPECT_TRUE(same_double(0.0, sum_of({-0.0, 0.0})));
  EXPECT_TRUE(same_double(0.0, sum_of({0.0, -0.0})));
  EXPECT_TRUE(same_double(0.0, sum_of({1.0, -1.0})));
  EXPECT_TRUE(same_double(0.0, sum_of({-1.0, 1.0})));
  EXPECT_TRUE(same_double(0.0, sum_of({-0.0, -TINY, TINY})));
  EXPECT_TRUE(same_double(-TINY, sum_of({-0.0, -TINY})));
  ExactSum a;
  ExactSum b;
  b.add(-0.0);
  a.merge(b);
  EXPECT_TRUE(same_double(-0.0, a.value()));  // empty merged with -0.0
  ExactSum c;
  c.add(0.0);
  a.merge(c);
  EXPECT_TRUE(same_double(0.0, a.value()));
  ExactSum empty1;
  empty1.merge(ExactSum());
  EXPECT_TRUE(same_double(0.0, empty1.value()));
  // Past the carry schedule: exactly one interval, and many.
  for (const int n : {1023, 1024, 1025, 5000}) {
    std::vector<double> zeros(static_cast<std::size_t>(n), -0.0);
    EXPECT_TRUE(same_double(-0.0, exact_sum(zeros))) << n;
    zeros.push_back(0.0);
    EXPECT_TRUE(same_double(0.0, exact_sum(zeros))) << n;
  }
  std::vector<double> cancelling;
  cancelling.reserve(3000);
  for (int i = 0; i < 3000; ++i) cancelling.push_back(i % 2 == 0 ? -1.5 : 1.5);
  EXPECT_TRUE(same_double(0.0, exact_sum(cancelling)));
  cancelling.assign(3000, -0.0);
  cancelling.push_back(-TINY);
  cancelling.push_back(TINY);
  EXPECT_TRUE(same_double(0.0, exact_sum(cancelling)));
}

TEST(ExactSum, MassiveCancellation) {
  EXPECT_TRUE(same_double(1.0, sum_of({1e100, 1.0, -1e100})));
  EXPECT_TRUE(same_double(2.0, sum_of({1.0, 1e100, 1.0, -1e100})));
  EXPECT_TRUE(same_double(1e-300, sum_of({MAX, 1e-300, -MAX})));
  EXPECT_TRUE(same_double(TINY, sum_of({1e308, TINY, -1e308})));
  EXPECT_TRUE(same_double(-TINY, sum_of({1e308, -TINY, -1e308})));
  EXPECT_TRUE(same_double(3.0, sum_of({1e300, 1.0, 1e200, 1.0, -1e300, 1.0, -1e200})));
  // The doubles 0.1, 0.2 and 0.3 sum exactly to 2^-55.
  EXPECT_TRUE(same_double(0x1p-55, sum_of({0.1, 0.2, -0.3})));
  EXPECT_TRUE(same_double(0x1p-55, sum_of({-0.3, 0.2, 0.1})));
}

TEST(ExactSum, TiesRoundToEven) {
  const double half_ulp = 0x1p-53;  // half an ulp of 1.0
  EXPECT_TRUE(same_double(1.0, sum_of({1.0, half_ulp})));
  EXPECT_TRUE(same_double(1.0 + 0x1p-51, sum_of({1.0, 0x1p-52, half_ulp})));   // odd -> up
  EXPECT_TRUE(same_double(1.0 + 0x1p-52, sum_of({1.0, half_ulp, 0x1p-300})));  // above the tie
  EXPECT_TRUE(same_double(1.0, sum_of({1.0, half_ulp, -0x1p-300})));           // below the tie
  EXPECT_TRUE(same_double(1.0 + 0x1p-52, sum_of({1.0, half_ulp, TINY})));
  EXPECT_TRUE(same_double(-1.0, sum_of({-1.0, -half_ulp})));
  EXPECT_TRUE(same_double(-1.0 - 0x1p-51, sum_of({-1.0, -0x1p-52, -half_ulp})));
  // A tie made of two halves far apart.
  EXPECT_TRUE(same_double(0x1p60, sum_of({0x1p60, 0x1p6, 0x1p6})));                 // 2^60 + 2^7: tie, even is 2^60
  EXPECT_TRUE(same_double(0x1p60 + 0x1p9, sum_of({0x1p60, 0x1p8, 0x1p6, 0x1p6})));  // odd -> up
  // Rounding up carries into the next binade.
  EXPECT_TRUE(same_double(2.0, sum_of({2.0 - 0x1p-52, half_ulp})));
  // Ties in the second binade above the subnormals, where an ulp is two subnormal steps.
  EXPECT_TRUE(same_double(0x1p-1021, sum_of({0x1p-1021, TINY})));
  EXPECT_TRUE(same_double(0x1p-1021 + 4 * TINY, sum_of({0x1p-1021, 2 * TINY, TINY})));
}

TEST(ExactSum, Subnormals) {
  EXPECT_TRUE(same_double(2 * TINY, sum_of({TINY, TINY})));
  EXPECT_TRUE(same_double(MIN_NORMAL, sum_of({MIN_NORMAL - TINY, TINY})));
  EXPECT_TRUE(same_double(MIN_NORMAL - TINY, sum_of({MIN_NORMAL, -TINY})));
  EXPECT_TRUE(same_double(MIN_NORMAL * 2, sum_of({MIN_NORMAL - TINY, MIN_NORMAL, TINY})));
  EXPECT_TRUE(same_double(-3 * TINY, sum_of({-TINY, -TINY, -TINY})));
  std::vector<double> many(100000, TINY);
  EXPECT_TRUE(same_double(100000 * TINY, exact_sum(many)));
  many.assign(1 << 20, MIN_NORMAL / 3);
  EXPECT_TRUE(same_double(reference(many), exact_sum(many)));
}

TEST(ExactSum, OverflowRoundsToInfinity) {
  EXPECT_TRUE(same_double(INF, sum_of({MAX, MAX})));
  EXPECT_TRUE(same_double(-INF, sum_of({-MAX, -MAX})));
  // The exact sum is finite although a running double sum would overflow.
  EXPECT_TRUE(same_double(MAX, sum_of({MAX, MAX, -MAX})));
  EXPECT_TRUE(same_double(MAX, sum_of({MAX, MAX, MAX, -MAX, -MAX})));
  // Half an ulp above the largest double is a tie that rounds to even: 2^1024, an infinity.
  EXPECT_TRUE(same_double(INF, sum_of({MAX, 0x1p970})));
  EXPECT_TRUE(same_double(MAX, sum_of({MAX, 0x1p970, -0x1p900})));
  EXPECT_TRUE(same_double(-INF, sum_of({-MAX, -0x1p970})));
  // A great many of the largest terms, far beyond 2^1024, still cancel exactly.
  ExactSum sum;
  for (int i = 0; i < 300000; ++i) sum.add(MAX);
  EXPECT_TRUE(same_double(INF, sum.value()));
  sum.add(0.5);
  for (int i = 0; i < 300000; ++i) sum.add(-MAX);
  EXPECT_TRUE(same_double(0.5, sum.value()));
}

TEST(ExactSum, NonFiniteTermsFollowIeee) {
  EXPECT_TRUE(same_double(INF, sum_of({1.0, INF, 2.0})));
  EXPECT_TRUE(same_double(-INF, sum_of({1.0, -INF, MAX, MAX})));
  EXPECT_TRUE(same_double(INF, sum_of({INF, INF})));
  EXPECT_TRUE(std::isnan(sum_of({INF, -INF})));
  EXPECT_TRUE(std::isnan(sum_of({1.0, NaN})));
  EXPECT_TRUE(std::isnan(sum_of({INF, NaN})));
  EXPECT_TRUE(std::isnan(sum_of({-NaN, -INF})));
  EXPECT_TRUE(std::isnan(sum_of({MAX, MAX, INF, -INF})));
  // An infinite term wins over a finite sum that overflows the other way.
  EXPECT_TRUE(same_double(INF, sum_of({-MAX, -MAX, INF})));
  ExactSum a;
  ExactSum b;
  a.add(INF);
  b.add(-INF);
  EXPECT_TRUE(same_double(INF, a.value()));
  a.merge(b);
  EXPECT_TRUE(std::isnan(a.value()));
}

std::vector<double> mixed_terms(std::mt19937_64& rng, int count) {
  std::uniform_real_distribution<double> exponent(-80.0, 80.0);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::vector<double> terms;
  for (int i = 0; i < count; ++i) {
    const double t = unit(rng) * std::exp2(exponent(rng));
    terms.push_back(t);
    if (i % 3 == 0) terms.push_back(-t);  // exact cancellations
  }
  return terms;
}

// Copies added at once leave the state that adding them one by one leaves: the same value, and the
// same zero sign, infinity or NaN, whatever the accumulator held before.
TEST(ExactSum, AddingCopiesAtOnceEqualsAddingEachCopy) {
  struct Case {
    std::vector<double> before;
    double term;
    std::uint32_t count;
  };
  const std::vector<Case> cases{
      {{}, 0.1, 3},                    // a product that rounds
      {{1.0}, 1e-5 * 0.3, 1'000'000},  // a fault bin's cells
      {{}, TINY, 5},                   // subnormal products
      {{MIN_NORMAL}, -MIN_NORMAL / 3, 7},
      {{-MAX, -MAX}, MAX, 3},  // a product beyond the double range, a finite sum
      {{}, -0.0, 4},           // all negative zeros
      {{-0.0}, 0.0, 2},
      {{}, 2.5, 0},  // no copies: the empty sum stays +0.0
      {{-0.0}, 2.5, 0},
      {{1.0}, INF, 3},
      {{-INF}, INF, 2},
      {{1.0}, NaN, 2},
      {{0x1p-60}, 1.0 + 0x1p-52, 4'294'967'295u},  // the largest count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hexfloat << c.term << " x " << c.count);
    ExactSum at_once;
    ExactSum one_by_one;
    for (const double term : c.before) {
      at_once.add(term);
      one_by_one.add(term);
    }
    at_once.add_copies(c.term, c.count);
    if (c.count < 100'000'000u) {
      for (std::uint32_t i = 0; i < c.count; ++i) one_by_one.add(c.term);
      EXPECT_TRUE(same_double(one_by_one.value(), at_once.value()));
    } else {
      // The exact sum 2^-60 + (2^32 - 1)(1 + 2^-52) rounds to the nearest double of 2^32 - 1 + 2^-20 - 2^-52 + 2^-60.
      EXPECT_TRUE(same_double(4294967295.0 + 0x1p-20, at_once.value()));
    }
  }
  // Mixed with other terms, in any order.
  std::mt19937_64 rng(2024);
  std::uniform_int_distribution<std::uint32_t> counts(1, 2000);
  for (int trial = 0; trial < 20; ++trial) {
    const std::vector<double> terms = mixed_terms(rng, 40);
    ExactSum at_once;
    std::vector<double> expanded;
    for (const double term : terms) {
      const std::uint32_t count = counts(rng);
      at_once.add_copies(term, count);
      expanded.insert(expanded.end(), count, term);
    }
    ASSERT_TRUE(same_double(exact_sum(expanded), at_once.value())) << "trial " << trial;
  }
}

TEST(ExactSum, OrderDoesNotMatter) {
  std::mt19937_64 rng(12345);
  std::vector<double> terms = mixed_terms(rng, 500);
  terms.push_back(1e100);
  terms.push_back(-1e100);
  terms.push_back(TINY);
  const std::uint64_t expected = bits_of(exact_sum(terms));
  EXPECT_EQ(expected, bits_of(reference(terms)));
  for (int k = 0; k < 200; ++k) {
    std::shuffle(terms.begin(), terms.end(), rng);
    ASSERT_EQ(expected, bits_of(exact_sum(terms))) << "permutation " << k;
  }
}

TEST(ExactSum, MergeEqualsOneAccumulator) {
  std::mt19937_64 rng(777);
  for (int trial = 0; trial < 50; ++trial) {
    const std::vector<double> terms = mixed_terms(rng, 3000 + trial * 100);
    ExactSum whole;
    for (double t : terms) whole.add(t);
    // Split into 1..8 parts at random points and merge in a random order.
    const int parts = 1 + trial % 8;
    std::vector<ExactSum> partial(static_cast<std::size_t>(parts));
    std::uniform_int_distribution<int> pick(0, parts - 1);
    for (double t : terms) partial[static_cast<std::size_t>(pick(rng))].add(t);
    std::shuffle(partial.begin(), partial.end(), rng);
    ExactSum merged;
    for (const ExactSum& p : partial) merged.merge(p);
    ASSERT_EQ(bits_of(whole.value()), bits_of(merged.value())) << "trial " << trial;
    // Adding after a merge keeps working (carry schedule restarts from a clean state).
    for (int i = 0; i < 5000; ++i) {
      whole.add(terms[static_cast<std::size_t>(i) % terms.size()]);
      merged.add(terms[static_cast<std::size_t>(i) % terms.size()]);
    }
    ASSERT_EQ(bits_of(whole.value()), bits_of(merged.value())) << "trial " << trial;
  }
}

TEST(ExactSum, MergeOfManyLargeAccumulators) {
  // Accumulators that each hold the largest pending carries merge without overflow.
  ExactSum a;
  ExactSum b;
  for (int i = 0; i < 1023; ++i) {
    a.add(0x1.fffffffffffffp+1000);
    b.add(0x1.fffffffffffffp+1000);
  }
  a.merge(b);
  a.merge(a);
  ExactSum c;
  for (int i = 0; i < 4 * 1023; ++i) c.add(0x1.fffffffffffffp+1000);
  EXPECT_EQ(bits_of(c.value()), bits_of(a.value()));
  for (int i = 0; i < 4 * 1023; ++i) a.add(-0x1.fffffffffffffp+1000);
  EXPECT_TRUE(same_double(0.0, a.value()));
}

TEST(ExactSum, LongRunsOfTheLargestLimbParts) {
  // Significands of all ones placed where the high part is largest (shift 31 within a limb),
  // repeated across many carry intervals, one sign and then both.
  for (const int position : {31, 63, 1023, 2015}) {
    const double x = std::ldexp(0x1.fffffffffffffp+52, position - 1074);
    std::vector<double> terms(200000, x);
    EXPECT_TRUE(same_double(reference(terms), exact_sum(terms))) << position;
    for (std::size_t i = 0; i < terms.size(); i += 3) terms[i] = -x;
    EXPECT_TRUE(same_double(reference(terms), exact_sum(terms))) << position;
  }
}

TEST(ExactSum, MatchesShewchukReferenceOnLongSequences) {
  std::mt19937_64 rng(31337);
  std::uniform_real_distribution<double> log10_value(-20.0, -2.0);
  std::vector<double> terms(300000);
  for (double& t : terms) t = std::pow(10.0, log10_value(rng));
  EXPECT_TRUE(same_double(reference(terms), exact_sum(terms)));
  for (std::size_t i = 0; i < terms.size(); i += 2) terms[i] = -terms[i];
  EXPECT_TRUE(same_double(reference(terms), exact_sum(terms)));
  std::shuffle(terms.begin(), terms.end(), rng);
  EXPECT_TRUE(same_double(reference(terms), exact_sum(terms)));
}

TEST(ExactSum, MatchesShewchukReferenceOnRandomTerms) {
  std::mt19937_64 rng(2024);
  std::uniform_int_distribution<int> size(0, 400);
  for (int trial = 0; trial < 3000; ++trial) {
    const int n = size(rng);
    std::vector<double> terms;
    const int kind = trial % 6;
    for (int i = 0; i < n; ++i) {
      double t = 0.0;
      switch (kind) {
        case 0: {  // any finite bit pattern below 2^1000 (keeps the reference from overflowing)
          do {
            t = std::bit_cast<double>(rng());
          } while (!std::isfinite(t) || std::fabs(t) > 0x1p1000);
          break;
        }
        case 1:  // subnormal range and around it
          t = std::bit_cast<double>(rng() & 0x801FFFFFFFFFFFFFull);
          break;
        case 2:  // positive, uniform in log-space over [1e-20, 1e-2], as the engine's terms
          t = std::pow(10.0, std::uniform_real_distribution<double>(-20.0, -2.0)(rng));
          break;
        case 3: {  // heavy cancellation: near-opposite pairs
          const double x = std::ldexp(std::uniform_real_distribution<double>(1.0, 2.0)(rng),
                                      std::uniform_int_distribution<int>(-60, 60)(rng));
          terms.push_back(x);
          t = -x * (1.0 + std::ldexp(1.0, -std::uniform_int_distribution<int>(1, 60)(rng)));
          break;
        }
        case 4:  // ties: integers times powers of two, few significant bits
          t = std::ldexp(static_cast<double>(std::uniform_int_distribution<int>(-7, 7)(rng)),
                         std::uniform_int_distribution<int>(-3, 3)(rng) * 26);
          break;
        default:  // magnitudes near the top of the range, mixed signs
          t = std::ldexp(std::uniform_real_distribution<double>(-1.0, 1.0)(rng),
                         std::uniform_int_distribution<int>(900, 1015)(rng));
          break;
      }
      terms.push_back(t);
    }
    const double expected = reference(terms);
    const double actual = exact_sum(terms);
    if (expected == 0.0 && actual == 0.0) continue;  // the reference does not settle zero signs
    ASSERT_TRUE(same_double(expected, actual)) << "trial " << trial << " kind " << kind;
  }
}

// A sum rebuilt from its state (as another process receives it) merges and rounds as the original,
// mid-way through a carry interval, with pending carries, zero signs and non-finite terms alike.
TEST(ExactSum, RebuiltFromItsStateMergesToTheSameBits) {
  std::mt19937_64 rng(2026);
  const std::vector<std::vector<double>> term_lists{mixed_terms(rng, 3000),
                                                    std::vector<double>(1500, 0x1.fffffffffffffp+1000),
                                                    {-0.0, -0.0},
                                                    {},
                                                    {1.0, INF},
                                                    {1.0, NaN}};
  for (const std::vector<double>& terms : term_lists) {
    SCOPED_TRACE(terms.size());
    ExactSum whole;
    std::vector<ExactSum> parts(3);
    for (std::size_t i = 0; i < terms.size(); ++i) {
      whole.add(terms[i]);
      parts[i % 3].add(terms[i]);
    }
    ExactSum merged;
    for (const ExactSum& part : parts) merged.merge(ExactSum::from_state(part.state()));
    EXPECT_TRUE(same_double(whole.value(), merged.value()));
    EXPECT_TRUE(same_double(whole.value(), ExactSum::from_state(whole.state()).value()));
  }
}

TEST(ExactSum, RefusesAStateNoSumHas) {
  ExactSum sum;
  sum.add(0.1);
  const ExactSum::State good = sum.state();
  std::vector<ExactSum::State> bad(4, good);
  bad[0].limbs[3] = -1;                                // a low limb below its range
  bad[1].limbs[3] = std::int64_t{1} << 32;             // a low limb above it
  bad[2].limbs[ExactSum::LIMB_COUNT - 1] = INT64_MAX;  // a top limb that merges would overflow
  bad[3].flags = 0x80;                                 // an unknown flag
  for (const ExactSum::State& state : bad) EXPECT_THROW(ExactSum::from_state(state), std::invalid_argument);
}

TEST(NeumaierSum, DiffersFromPlainAndExactInAPinnedCase) {
  const std::vector<double> terms{0x1p-60, -4.0, 0x1p-51, -0x1p55, 6.0};
  double plain = 0.0;
  for (double t : terms) plain += t;
  EXPECT_TRUE(same_double(-0x1.ffffffffffffep+54, plain));
  EXPECT_TRUE(same_double(-0x1p55, neumaier_sum(terms)));
  EXPECT_TRUE(same_double(-0x1.fffffffffffffp+54, exact_sum(terms)));
  EXPECT_TRUE(same_double(-0x1.fffffffffffffp+54, reference(terms)));
}

TEST(NeumaierSum, CompensatesWherePlainAdditionLoses) {
  const std::vector<double> terms{1.0, 1e100, 1.0, -1e100};
  double plain = 0.0;
  for (double t : terms) plain += t;
  EXPECT_EQ(0.0, plain);
  EXPECT_EQ(2.0, neumaier_sum(terms));
}

TEST(NeumaierSum, NonFiniteTermsFollowIeee) {
  const std::vector<double> inf{1.0, INF, 2.0};
  EXPECT_TRUE(same_double(INF, neumaier_sum(inf)));
  const std::vector<double> neg_inf{-INF, 1.0};
  EXPECT_TRUE(same_double(-INF, neumaier_sum(neg_inf)));
  const std::vector<double> both{INF, 1.0, -INF};
  EXPECT_TRUE(std::isnan(neumaier_sum(both)));
  const std::vector<double> nan{1.0, NaN};
  EXPECT_TRUE(std::isnan(neumaier_sum(nan)));
  const std::vector<double> overflow{MAX, MAX};
  EXPECT_TRUE(same_double(INF, neumaier_sum(overflow)));
  EXPECT_TRUE(same_double(0.0, neumaier_sum({})));
}

}  // namespace
}  // namespace velmora
