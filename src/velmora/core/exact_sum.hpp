#pragma once

#include <span>

namespace velmora {

// Exactly rounded running sum: value() is the double nearest to the exact real sum of every term
// added (ties to even), whatever the order of the terms. Adding is cheap enough for the engine's
// per-event loop, and two accumulators merge exactly, so partial sums built on different threads
// combine to the same bits as one sequential sum. Non-finite terms follow IEEE addition: any NaN,
// or +inf together with -inf, gives NaN; otherwise an infinite term gives that infinity. A finite
// exact sum beyond the double range rounds to an infinity as IEEE rounding does.
class ExactSum {
 public:
  ExactSum() noexcept;
  void add(double term) noexcept;
  void merge(const ExactSum& other) noexcept;
  double value() const noexcept;

 private:
  // (state to be laid out by the implementation)
};

// Exactly rounded sum of a sequence.
double exact_sum(std::span<const double> terms) noexcept;

// Running sum with Neumaier's error compensation (sequential order matters, unlike ExactSum).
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
  double value() const noexcept { return sum_ + compensation_; }

 private:
  double sum_ = 0.0;
  double compensation_ = 0.0;
};

// Neumaier-compensated sum of a sequence, in sequence order.
double neumaier_sum(std::span<const double> terms) noexcept;

}  // namespace velmora
