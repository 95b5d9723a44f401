#include "velmora/core/sources/area_partition.hpp"

namespace velmora {}  // namespace velmora
