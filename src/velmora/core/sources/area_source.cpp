#include "velmora/core/sources/area_source.hpp"

namespace velmora {}  // namespace velmora
