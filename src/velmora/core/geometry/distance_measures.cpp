#include "velmora/core/geometry/distance_measures.hpp"
