#pragma once

// Pieces shared by the sources that spread each magnitude bin over branches (depths, nodal planes
// and, for area sources, places around the site).

#include <cstddef>
#include <optional>

#include "velmora/core/exact_sum.hpp"
#include "velmora/core/geometry/earthquake_event.hpp"

namespace velmora {

// A source's own rake, the fallback of its default nodal plane: absent, or in [-180, 180].
std::optional<double> checked_optional_rake(std::optional<double> rake_degrees);

// The rates of one bin's branches, asked for in branch order: each branch gets its own share except
// the last, which gets what the others leave, so the branches sum to the bin's rate.
class BranchRates {
 public:
  BranchRates(double bin_rate, std::size_t branch_count) : bin_rate_(bin_rate), branch_count_(branch_count) {}

  double next(double share_rate) {
    if (++given_ < branch_count_) {
      earlier_rates_.add(share_rate);
      return share_rate;
    }
    return branch_count_ == 1 ? bin_rate_ : bin_rate_ - earlier_rates_.value();
  }

 private:
  double bin_rate_;
  std::size_t branch_count_;
  std::size_t given_ = 0;
  ExactSum earlier_rates_;
};

// Gives an event at a hypocentre the Wells-Coppersmith rupture of its magnitude on its nodal plane
// (strike and dip set; the rupture function's defaults otherwise), with the rupture's top depth and
// down-dip width.
void add_point_source_rupture(EarthquakeEvent::Fields& event);

}  // namespace velmora
