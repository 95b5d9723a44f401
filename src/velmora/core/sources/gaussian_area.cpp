#include "velmora/core/sources/gaussian_area.hpp"

namespace velmora {}  // namespace velmora
