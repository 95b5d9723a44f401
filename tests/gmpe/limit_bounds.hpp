#pragma once

#include <utility>

#include "velmora/gmpe/model_facts.hpp"

namespace velmora::test {

// A limit range as a (lower, upper) pair, which matchers compare and print in one line.
using Bounds = std::pair<double, double>;
inline Bounds bounds(const LimitRange& range) { return {range.lower, range.upper}; }

}  // namespace velmora::test
