#include "velmora/core/geometry/geo_point.hpp"
