#pragma once

#include <cstddef>
#include <vector>

#include "velmora/core/json_fwd.hpp"

namespace velmora {

// One magnitude bin: its centre and the annual rate of events within it.
struct MagnitudeBin {
  double magnitude;
  double annual_rate;

  friend bool operator==(const MagnitudeBin&, const MagnitudeBin&) = default;
};

// The Gutenberg-Richter law log10 N(M) = a - b M, truncated so that the rate falls to exactly 0
// at the maximum magnitude, and its discretisation into magnitude bins. Immutable.
class TruncatedGutenbergRichter {
 public:
  struct Fields {
    double a_value;
    double b_value;
    double min_magnitude;
    double max_magnitude;
    double bin_width = 0.1;
  };

  // Refuses a bin width that would cut the magnitude range into more bins than this.
  static constexpr std::size_t MAX_BINS = 100'000;

  explicit TruncatedGutenbergRichter(const Fields& fields);

  double a_value() const noexcept { return a_value_; }
  double b_value() const noexcept { return b_value_; }
  double min_magnitude() const noexcept { return min_magnitude_; }
  double max_magnitude() const noexcept { return max_magnitude_; }
  double bin_width() const noexcept { return bin_width_; }

  // Annual rate of events at or above the magnitude (the total rate below the minimum magnitude).
  double cumulative_rate(double magnitude) const;
  // Annual rate of events in the bin that starts at `lower`, cut off at the maximum magnitude.
  double incremental_rate(double lower) const;

  // The bins from the minimum to the maximum magnitude. Each lower edge is the previous upper edge
  // (repeated addition of the width, rounding included); the last bin ends at the maximum
  // magnitude, and a remainder within width x 1e-9 of it forms no bin.
  const std::vector<MagnitudeBin>& bins() const noexcept { return bins_; }

  // {"a_value", "b_value", "min_magnitude", "max_magnitude", "bin_width"}.
  Json to_dict() const;

 private:
  std::vector<MagnitudeBin> compute_bins() const;

  double a_value_;
  double b_value_;
  double min_magnitude_;
  double max_magnitude_;
  double bin_width_;
  std::vector<MagnitudeBin> bins_;
};

}  // namespace velmora
