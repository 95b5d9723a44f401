#include "velmora/core/sources/magnitude_frequency.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "velmora/core/errors.hpp"
#include "velmora/core/json_values.hpp"

namespace velmora {
namespace {

// The bin count a range and a width imply, as a double, so that no width can overflow a count.
double implied_bin_count(double min_magnitude, double max_magnitude, double bin_width) {
  return (max_magnitude - min_magnitude) / bin_width;
}

[[noreturn]] void refuse_bin_count() {
  throw ValidationError("Magnitude range and bin width give more than " +
                        std::to_string(TruncatedGutenbergRichter::MAX_BINS) + " magnitude bins.");
}

}  // namespace

TruncatedGutenbergRichter::TruncatedGutenbergRichter(const Fields& fields)
    : a_value_(fields.a_value),
      b_value_(fields.b_value),
      min_magnitude_(fields.min_magnitude),
      max_magnitude_(fields.max_magnitude),
      bin_width_(fields.bin_width) {
  if (!(std::isfinite(a_value_) && std::isfinite(b_value_) && std::isfinite(min_magnitude_) &&
        std::isfinite(max_magnitude_) && std::isfinite(bin_width_))) {
    throw ValidationError("MFD parameters must be finite.");
  }
  if (b_value_ <= 0.0) throw ValidationError("b-value must be greater than zero.");
  if (min_magnitude_ >= max_magnitude_) {
    throw ValidationError("Maximum magnitude must be greater than minimum magnitude.");
  }
  if (bin_width_ <= 0.0) throw ValidationError("Magnitude bin width must be greater than zero.");
  // A tiny width would exhaust memory (or, below the spacing of doubles, never end the bins).
  if (!(implied_bin_count(min_magnitude_, max_magnitude_, bin_width_) <= static_cast<double>(MAX_BINS))) {
    refuse_bin_count();
  }
  bins_ = compute_bins();
}

double TruncatedGutenbergRichter::cumulative_rate(double magnitude) const {
  if (!std::isfinite(magnitude)) throw ValidationError("Magnitude must be finite.");
  const double from = std::max(magnitude, min_magnitude_);
  if (from >= max_magnitude_) return 0.0;
  return std::max(std::pow(10.0, a_value_ - b_value_ * from) - std::pow(10.0, a_value_ - b_value_ * max_magnitude_),
                  0.0);
}

double TruncatedGutenbergRichter::incremental_rate(double lower) const {
  if (!std::isfinite(lower)) throw ValidationError("Magnitude-bin lower bound must be finite.");
  if (lower < min_magnitude_ || lower >= max_magnitude_) {
    throw ValidationError("Magnitude bin is outside the modeled range.");
  }
  const double upper = std::min(lower + bin_width_, max_magnitude_);
  return std::max(cumulative_rate(lower) - cumulative_rate(upper), 0.0);
}

std::vector<MagnitudeBin> TruncatedGutenbergRichter::compute_bins() const {
  std::vector<MagnitudeBin> bins;
  const double end = max_magnitude_ - bin_width_ * 1e-9;
  for (double lower = min_magnitude_; lower < end;) {
    // The implied count bounds the bins, up to the rounding of the repeated sums; a width below
    // the spacing of doubles at these magnitudes makes no progress and meets the cap as well.
    if (bins.size() == MAX_BINS) refuse_bin_count();
    const double upper = std::min(lower + bin_width_, max_magnitude_);
    bins.push_back({(lower + upper) / 2.0, incremental_rate(lower)});
    lower = upper;
  }
  return bins;
}

Json TruncatedGutenbergRichter::to_dict() const {
  Json data = Json::object();
  data["a_value"] = a_value_;
  data["b_value"] = b_value_;
  data["min_magnitude"] = min_magnitude_;
  data["max_magnitude"] = max_magnitude_;
  data["bin_width"] = bin_width_;
  return data;
}

}  // namespace velmora
