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
// sum is an integer (in units of 2^-1074) held in fixed point: kLimbs signed 64-bit limbs of 32
// bits each (limb i weighs 2^(32 i - 1074)). A term's 53-bit significand, shifted by the low five
// bits of its exponent, is split into a low 32-bit part and a high part of at most 52 bits, added
// to two neighbouring limbs with the term's sign. Carries are not propagated on each add: the
// limbs have room for kCarryInterval adds before any could overflow, and the counter of adds
// triggers a carry pass when it reaches a multiple of kCarryInterval. value() propagates the
// carries of a copy and rounds the top 53 bits to nearest, ties to even, with a sticky bit.
// The accumulator is 560 bytes.
class ExactSum {
 public:
  ExactSum() noexcept;
  void add(double term) noexcept;
  void merge(const ExactSum& other) noexcept;
  double value() const noexcept;

 private:
  // Bits 0..2097 of the magnitude take limbs 0..65; limb 66 takes what carries beyond 2^1024
  // (room for 2^76 terms of the largest double).
  static constexpr int kLimbs = 67;
  static constexpr int kLimbBits = 32;
  static constexpr std::int64_t kLimbMask = (std::int64_t{1} << kLimbBits) - 1;
  // After a carry pass a limb is in [0, 2^32); an add changes it by less than 2^52 in magnitude,
  // so 1024 adds keep it below 2^62 + 2^32 < 2^63.
  static constexpr std::uint64_t kCarryInterval = 1024;

  static constexpr std::uint8_t kPositiveInfinity = 1;
  static constexpr std::uint8_t kNegativeInfinity = 2;
  static constexpr std::uint8_t kNaN = 4;

  void add_special(std::uint64_t bits) noexcept;
  void propagate_carries() noexcept;

  std::array<std::int64_t, kLimbs> limbs_;
  std::uint64_t count_;            // terms added (merges add the counts)
  std::uint64_t not_negative_zero_;  // OR of (bits ^ bits of -0.0) over the terms: 0 iff all are -0.0
  std::uint8_t specials_;          // kPositiveInfinity | kNegativeInfinity | kNaN seen
};

inline void ExactSum::add(double term) noexcept {
  const auto bits = std::bit_cast<std::uint64_t>(term);
  const auto biased_exponent = static_cast<unsigned>(bits >> 52) & 0x7FFu;
  if (biased_exponent == 0x7FFu) [[unlikely]] {
    add_special(bits);
    return;
  }
  const std::uint64_t is_normal = biased_exponent != 0;
  // term = significand * 2^(position - 1074), position in [0, 2045].
  const std::uint64_t significand = (bits & ((std::uint64_t{1} << 52) - 1)) | (is_normal << 52);
  const unsigned position = biased_exponent - static_cast<unsigned>(is_normal);
  const unsigned limb = position >> 5;
  const unsigned shift = position & 31u;
  const auto low = static_cast<std::int64_t>((significand << shift) & 0xFFFFFFFFu);
  const auto high = static_cast<std::int64_t>(significand >> (32u - shift));
  const auto negative = -static_cast<std::int64_t>(bits >> 63);  // 0 or -1
  limbs_[limb] += (low ^ negative) - negative;
  limbs_[limb + 1] += (high ^ negative) - negative;
  not_negative_zero_ |= bits ^ (std::uint64_t{1} << 63);
  if ((++count_ & (kCarryInterval - 1)) == 0) [[unlikely]] {
    propagate_carries();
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
