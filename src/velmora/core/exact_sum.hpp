#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>

namespace velmora {

// Exactly rounded running sum: value() is the double nearest to the exact real sum of every term
// added (ties to even), whatever the order of the terms. Adding is cheap enough for the engine's
// per-event loop, and two accumulators merge exactly, so partial sums built on different threads
// combine to the same bits as one sequential sum. Non-finite terms follow IEEE addition: any NaN,
// or +inf together with -inf, gives NaN; otherwise an infinite term gives that infinity. A finite
// exact sum beyond the double range rounds to an infinity as IEEE rounding does.
//
// Zeros: the sum of no terms is +0.0. The sum of one or more terms that are all -0.0 is -0.0, as a
// left-to-right IEEE addition of them gives; any other exact zero sum (1 + -1, +0.0 + -0.0) is +0.0.
//
// How it works: every finite double is an integer multiple of 2^-1074 below 2^1024, so the exact
// sum is an integer (in units of 2^-1074) held in fixed point: LIMB_COUNT signed 64-bit limbs of 32
// bits each (limb i weighs 2^(32 i - 1074)). A term's significand, with the term's sign, shifted by
// the low five bits of its exponent, is split into a low 32-bit part (0 <= low < 2^32) and a high
// part (|high| <= 2^52) added to two neighbouring limbs. Carries are not propagated on each add:
// after a carry pass every limb but the top one is in [0, 2^32), and CARRY_INTERVAL adds change a
// limb by at most CARRY_INTERVAL * 2^52 = 2^62, so a countdown of adds triggers the next carry pass
// before any limb can overflow. value() propagates the carries of a copy and rounds the top 53 bits
// to nearest, ties to even, with a round and a sticky bit. The accumulator takes 552 bytes; an add
// costs about thirty instructions and two rarely taken branches (non-finite term, carry pass).
class ExactSum {
 public:
  static constexpr int LIMB_COUNT = 67;

  // The whole state of a sum with its carries propagated, for another process to rebuild: the
  // rebuilt sum merges and rounds exactly as the original, so partial sums of one calculation made
  // in different processes combine to the bits of one sum.
  struct State {
    std::array<std::int64_t, LIMB_COUNT> limbs;  // limbs 0..LIMB_COUNT-2 in [0, 2^32), the top one signed
    std::uint64_t and_of_bits;
    std::uint8_t flags;
  };

  ExactSum() noexcept;
  void add(double term) noexcept;
  // The same as `count` calls of add(term), at the cost of two: the product count x term is split
  // into its rounded value and its rounding error, which is a double too (both are whole multiples
  // of the term's last bit, and a 32-bit count leaves the error far inside the double range).
  void add_copies(double term, std::uint32_t count) noexcept;
  void merge(const ExactSum& other) noexcept;
  double value() const noexcept;

  State state() const noexcept;
  // Throws std::invalid_argument for a state that state() never gives.
  static ExactSum from_state(const State& state);

 private:
  // Bits 0..2097 of the magnitude take limbs 0..65; limb 66 (LIMB_COUNT - 1) takes what carries
  // beyond 2^1024 (room for 2^76 terms of the largest double).
  static constexpr int LIMB_BITS = 32;
  static constexpr std::int64_t LIMB_MASK = (std::int64_t{1} << LIMB_BITS) - 1;
  static constexpr std::uint32_t CARRY_INTERVAL = 1024;

  static constexpr std::uint8_t POSITIVE_INFINITY = 1;
  static constexpr std::uint8_t NEGATIVE_INFINITY = 2;
  static constexpr std::uint8_t NOT_A_NUMBER = 4;
  static constexpr std::uint8_t HAD_TERMS = 8;  // set when the countdown restarts after adds

  void add_special(std::uint64_t bits) noexcept;
  void carry_after_adds() noexcept;
  void propagate_carries() noexcept;
  bool empty() const noexcept { return remaining_ == CARRY_INTERVAL && (flags_ & HAD_TERMS) == 0; }

  std::array<std::int64_t, LIMB_COUNT> limbs_;
  std::uint64_t and_of_bits_;  // AND of the bit patterns of the terms: its sign bit says all were negative
  std::uint32_t remaining_;    // adds left before the next carry pass
  std::uint8_t flags_;         // POSITIVE_INFINITY | NEGATIVE_INFINITY | NOT_A_NUMBER | HAD_TERMS
};

inline void ExactSum::add(double term) noexcept {
  const auto bits = std::bit_cast<std::uint64_t>(term);
  const auto biased_exponent = static_cast<unsigned>(bits >> 52) & 0x7FFu;
  if (biased_exponent == 0x7FFu) [[unlikely]] {
    add_special(bits);
    return;
  }
  // term = significand * 2^(position - 1074) with position in [0, 2045]; the hidden bit is 1
  // except for zeros and subnormals (biased exponent 0).
  const std::uint64_t hidden = (biased_exponent + 0x7FFu) >> 11;
  const std::uint64_t significand = (bits & ((std::uint64_t{1} << 52) - 1)) | (hidden << 52);
  const unsigned position = biased_exponent - static_cast<unsigned>(hidden);
  const std::int64_t negative = static_cast<std::int64_t>(bits) >> 63;  // 0 or -1
  const std::int64_t signed_significand = (static_cast<std::int64_t>(significand) ^ negative) - negative;
  const unsigned shift = position & 31u;
  // signed_significand * 2^shift == high * 2^32 + low, with low the residue modulo 2^32 and high
  // the floor quotient (arithmetic shift).
  const auto low =
      static_cast<std::int64_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(signed_significand) << shift));
  const std::int64_t high = signed_significand >> (32u - shift);
  limbs_[position >> 5] += low;
  limbs_[(position >> 5) + 1] += high;
  and_of_bits_ &= bits;
  if (--remaining_ == 0) [[unlikely]] {
    carry_after_adds();
  }
}

// Exactly rounded sum of a sequence.
double exact_sum(std::span<const double> terms) noexcept;

// Running sum with Neumaier's error compensation (sequential order matters, unlike ExactSum).
// Non-finite values follow IEEE addition: once the plain running sum is not finite it is the value.
class NeumaierSum {
 public:
  void add(double term) noexcept {
    const double t = sum_ + term;
    if ((sum_ >= 0 ? sum_ : -sum_) >= (term >= 0 ? term : -term)) {
      compensation_ += (sum_ - t) + term;
    } else {
      compensation_ += (term - t) + sum_;
    }
    sum_ = t;
  }
  double value() const noexcept { return std::isfinite(sum_) ? sum_ + compensation_ : sum_; }

 private:
  double sum_ = 0.0;
  double compensation_ = 0.0;
};

// Neumaier-compensated sum of a sequence, in sequence order.
double neumaier_sum(std::span<const double> terms) noexcept;

}  // namespace velmora
