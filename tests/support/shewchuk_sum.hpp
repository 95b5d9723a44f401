#pragma once

// Reference exactly rounded sum for tests and benchmarks (not part of the product): Shewchuk's
// non-overlapping partials (the classic msum) with the correct final rounding of Python's
// math.fsum. Non-finite terms are kept aside and follow IEEE addition. When a partial overflows
// although every term is finite, the result is not defined: overflowed() then tells, and callers
// keep their terms away from that range.

#include <cmath>
#include <limits>
#include <span>
#include <vector>

namespace velmora::test {

class ShewchukSum {
 public:
  void add(double x) {
    if (!std::isfinite(x)) {
      special_ += x;  // IEEE addition of the non-finite terms alone
      has_special_ = true;
      return;
    }
    std::size_t i = 0;
    for (double y : partials_) {
      if (std::fabs(x) < std::fabs(y)) std::swap(x, y);
      const double hi = x + y;
      const double lo = y - (hi - x);
      if (lo != 0.0) partials_[i++] = lo;
      x = hi;
    }
    if (!std::isfinite(x)) overflowed_ = true;
    partials_.resize(i);
    partials_.push_back(x);
  }

  bool overflowed() const { return overflowed_; }
  std::size_t partial_count() const { return partials_.size(); }

  double value() const {
    if (has_special_) return special_;
    std::size_t n = partials_.size();
    double hi = 0.0;
    if (n > 0) {
      double lo = 0.0;
      hi = partials_[--n];
      // Sum the partials from the top until the addition is inexact.
      while (n > 0) {
        const double x = hi;
        const double y = partials_[--n];
        hi = x + y;
        const double yr = hi - x;
        lo = y - yr;
        if (lo != 0.0) break;
      }
      // Half-way case: lo is exactly half an ulp of hi and the partials below push it one way.
      if (n > 0 && ((lo < 0.0 && partials_[n - 1] < 0.0) || (lo > 0.0 && partials_[n - 1] > 0.0))) {
        const double y = lo * 2.0;
        const double x = hi + y;
        const double yr = x - hi;
        if (y == yr) hi = x;
      }
    }
    return hi;
  }

 private:
  std::vector<double> partials_;
  double special_ = 0.0;
  bool has_special_ = false;
  bool overflowed_ = false;
};

inline double shewchuk_sum(std::span<const double> terms) {
  ShewchukSum sum;
  for (double t : terms) sum.add(t);
  return sum.value();
}

}  // namespace velmora::test
