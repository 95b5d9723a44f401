#include "velmora/core/exact_sum.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace velmora {

ExactSum::ExactSum() noexcept : limbs_{}, and_of_bits_(~std::uint64_t{0}), remaining_(CARRY_INTERVAL), flags_(0) {}

void ExactSum::add_special(std::uint64_t bits) noexcept {
  if ((bits & ((std::uint64_t{1} << 52) - 1)) != 0) {
    flags_ |= NOT_A_NUMBER;
  } else {
    flags_ |= (bits >> 63) != 0 ? NEGATIVE_INFINITY : POSITIVE_INFINITY;
  }
  flags_ |= HAD_TERMS;
}

void ExactSum::add_copies(double term, std::uint32_t count) noexcept {
  if (count == 0) return;
  const double copies = static_cast<double>(count);
  const double product = copies * term;
  // A zero or non-finite term leaves the same state added once as added many times; a product
  // beyond the double range is the one case whose copies are added one by one.
  if (product == 0.0 || !std::isfinite(term)) {
    add(term);
    return;
  }
  if (!std::isfinite(product)) {
    for (std::uint32_t i = 0; i < count; ++i) add(term);
    return;
  }
  add(product);
  const double error = std::fma(copies, term, -product);
  if (error != 0.0) add(error);
}

void ExactSum::carry_after_adds() noexcept {
  propagate_carries();
  remaining_ = CARRY_INTERVAL;
  flags_ |= HAD_TERMS;
}

// Brings limbs 0..LIMB_COUNT-2 into [0, 2^32) and moves what they carry up; the top limb keeps the
// sign and whatever exceeds the lower limbs. The value is unchanged.
void ExactSum::propagate_carries() noexcept {
  std::int64_t carry = 0;
  for (int i = 0; i < LIMB_COUNT - 1; ++i) {
    const std::int64_t v = limbs_[i] + carry;
    carry = v >> LIMB_BITS;  // arithmetic shift: floor division
    limbs_[i] = v & LIMB_MASK;
  }
  limbs_[LIMB_COUNT - 1] += carry;
}

void ExactSum::merge(const ExactSum& other) noexcept {
  // Sums each pair of limbs in two halves so that no intermediate overflows whatever the state
  // of either accumulator, and propagates carries on the way: the result is carry-free.
  std::int64_t carry = 0;
  for (int i = 0; i < LIMB_COUNT - 1; ++i) {
    const std::int64_t a = limbs_[i];
    const std::int64_t b = other.limbs_[i];
    const std::int64_t low = (a & LIMB_MASK) + (b & LIMB_MASK) + (carry & LIMB_MASK);
    carry = (a >> LIMB_BITS) + (b >> LIMB_BITS) + (carry >> LIMB_BITS) + (low >> LIMB_BITS);
    limbs_[i] = low & LIMB_MASK;
  }
  limbs_[LIMB_COUNT - 1] += other.limbs_[LIMB_COUNT - 1] + carry;
  const bool had_terms = !empty() || !other.empty();
  and_of_bits_ &= other.and_of_bits_;
  flags_ |= other.flags_;
  if (had_terms) flags_ |= HAD_TERMS;
  remaining_ = CARRY_INTERVAL;  // the limbs are carry-free now
}

double ExactSum::value() const noexcept {
  const std::uint8_t specials = flags_ & (POSITIVE_INFINITY | NEGATIVE_INFINITY | NOT_A_NUMBER);
  if (specials != 0) {
    if ((specials & NOT_A_NUMBER) != 0 || specials == (POSITIVE_INFINITY | NEGATIVE_INFINITY)) {
      return std::numeric_limits<double>::quiet_NaN();
    }
    return (specials & POSITIVE_INFINITY) != 0 ? std::numeric_limits<double>::infinity()
                                               : -std::numeric_limits<double>::infinity();
  }

  ExactSum copy = *this;
  copy.propagate_carries();
  std::array<std::int64_t, LIMB_COUNT>& limbs = copy.limbs_;
  const bool negative = limbs[LIMB_COUNT - 1] < 0;
  if (negative) {
    // Negate the whole number: negate each limb and bring them back into range.
    for (std::int64_t& limb : limbs) limb = -limb;
    copy.propagate_carries();
  }

  int top = LIMB_COUNT - 1;
  while (top >= 0 && limbs[top] == 0) --top;
  if (top < 0) {
    // An exact zero from terms that all have the sign bit set: they were all -0.0.
    return (!empty() && (and_of_bits_ >> 63) != 0) ? -0.0 : 0.0;
  }

  // Magnitude as an unsigned integer in units of 2^-1074.
  const auto top_value = static_cast<std::uint64_t>(limbs[top]);
  const int highest_bit = top * LIMB_BITS + (63 - std::countl_zero(top_value));
  std::uint64_t result_bits;
  if (highest_bit <= 52) {
    // Below 2^53 units: exactly a subnormal or the lowest binade, whose bits are the integer.
    result_bits = static_cast<std::uint64_t>(limbs[0]) | (static_cast<std::uint64_t>(limbs[1]) << LIMB_BITS);
  } else {
    // Window of the limbs top, top-1, top-2 (top >= 1 here; a missing limb counts as zero).
    // Window bit j is magnitude bit j + 32 (top - 2).
    __extension__ typedef unsigned __int128 u128;
    const auto limb_at = [&](int i) -> u128 {
      return i >= 0 ? static_cast<u128>(static_cast<std::uint64_t>(limbs[i])) : 0;
    };
    const u128 window = (limb_at(top) << 64) | (limb_at(top - 1) << 32) | limb_at(top - 2);
    const int window_low = (top - 2) * LIMB_BITS;
    const int shift = highest_bit - 52;           // magnitude bits dropped below the significand
    const int window_shift = shift - window_low;  // >= 12
    std::uint64_t significand = static_cast<std::uint64_t>(window >> window_shift);
    const bool round_bit = ((window >> (window_shift - 1)) & 1) != 0;
    bool sticky = (window & ((static_cast<u128>(1) << (window_shift - 1)) - 1)) != 0;
    for (int i = top - 3; i >= 0 && !sticky; --i) sticky = limbs[i] != 0;
    int exponent_shift = shift;
    if (round_bit && (sticky || (significand & 1) != 0)) {
      ++significand;
      if (significand == (std::uint64_t{1} << 53)) {
        significand >>= 1;
        ++exponent_shift;
      }
    }
    // value = significand * 2^(exponent_shift - 1074); biased exponent = exponent_shift + 1.
    if (exponent_shift + 1 >= 0x7FF) {
      result_bits = std::bit_cast<std::uint64_t>(std::numeric_limits<double>::infinity());
    } else {
      result_bits = (static_cast<std::uint64_t>(exponent_shift) << 52) + significand;
    }
  }
  if (negative) result_bits |= std::uint64_t{1} << 63;
  return std::bit_cast<double>(result_bits);
}

ExactSum::State ExactSum::state() const noexcept {
  ExactSum carried;
  carried.merge(*this);  // a merge leaves the limbs carry-free and keeps whether there were terms
  return {.limbs = carried.limbs_, .and_of_bits = carried.and_of_bits_, .flags = carried.flags_};
}

ExactSum ExactSum::from_state(const State& state) {
  // No sum of fewer than 2^64 terms carries more than 2^50 into the top limb, and merging such
  // limbs never overflows.
  constexpr std::int64_t TOP_LIMIT = std::int64_t{1} << 50;
  const bool carry_free = std::all_of(state.limbs.begin(), state.limbs.end() - 1,
                                      [](std::int64_t limb) { return limb >= 0 && limb <= LIMB_MASK; });
  const std::int64_t top = state.limbs[LIMB_COUNT - 1];
  if (!carry_free || top < -TOP_LIMIT || top > TOP_LIMIT ||
      (state.flags & ~(POSITIVE_INFINITY | NEGATIVE_INFINITY | NOT_A_NUMBER | HAD_TERMS)) != 0) {
    throw std::invalid_argument("An exact sum's state is not one that a sum can have.");
  }
  ExactSum sum;
  sum.limbs_ = state.limbs;
  sum.and_of_bits_ = state.and_of_bits;
  sum.flags_ = state.flags;
  return sum;
}

double exact_sum(std::span<const double> terms) noexcept {
  ExactSum sum;
  for (const double term : terms) sum.add(term);
  return sum.value();
}

double neumaier_sum(std::span<const double> terms) noexcept {
  NeumaierSum sum;
  for (const double term : terms) sum.add(term);
  return sum.value();
}

}  // namespace velmora
