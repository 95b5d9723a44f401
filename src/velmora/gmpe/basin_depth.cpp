#include "velmora/gmpe/basin_depth.hpp"

#include <cmath>

namespace velmora {
namespace {

// ln Z1.0 = -(7.15 / 4) ln((Vs30^4 + 570.94^4) / (1360^4 + 570.94^4)). The slope is kept as the
// decimal 1.7875 (7.15 / 4 in double is one ulp away); the fourth powers are the doubles that the
// folded constants of earlier releases hold, so results keep their bits.
constexpr double BASIN_SLOPE = 1.7875;
constexpr double BASIN_VS30_KNEE_4 = 570.94 * 570.94 * 570.94 * 570.94;
constexpr double BASIN_VS30_REFERENCE_4 = 1360.0 * 1360.0 * 1360.0 * 1360.0 + BASIN_VS30_KNEE_4;
static_assert(BASIN_VS30_KNEE_4 == 106258060064.35231 && BASIN_VS30_REFERENCE_4 == 3527278220064.3525);

}  // namespace

double california_z1pt0_m(double vs30_m_s) noexcept {
  const double vs30_4 = vs30_m_s * vs30_m_s * vs30_m_s * vs30_m_s;
  return std::exp(-BASIN_SLOPE * std::log((vs30_4 + BASIN_VS30_KNEE_4) / BASIN_VS30_REFERENCE_4));
}

}  // namespace velmora
