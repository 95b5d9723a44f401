#pragma once

#include <string>
#include <string_view>

#include "velmora/core/hazard/curve_share.hpp"

namespace velmora {

// One process's share of a hazard curve as bytes sent to rank 0: its blocks, each model's exact
// sums in their whole state (never rounded on the way), and its failure as an error report.
std::string encode_curve_share(const CurveShare& share);

// The share the bytes hold; its failure, if any, comes back as a RemoteFailure carrying the
// report. Throws std::runtime_error when the bytes are not a share.
CurveShare decode_curve_share(std::string_view bytes);

}  // namespace velmora
