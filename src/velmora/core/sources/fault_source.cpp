#include "velmora/core/sources/fault_source.hpp"

namespace velmora {}  // namespace velmora
