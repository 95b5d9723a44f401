#pragma once

#include "velmora/core/sources/magnitude_frequency.hpp"

namespace velmora::test {

// Four bins of a quarter magnitude from 5 to 6, 10^3 events a year above magnitude 0.
inline TruncatedGutenbergRichter five_to_six() {
  return TruncatedGutenbergRichter(
      {.a_value = 3.0, .b_value = 1.0, .min_magnitude = 5.0, .max_magnitude = 6.0, .bin_width = 0.25});
}

}  // namespace velmora::test
