#include "velmora/core/geometry/site.hpp"
