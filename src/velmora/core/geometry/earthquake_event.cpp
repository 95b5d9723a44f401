#include "velmora/core/geometry/earthquake_event.hpp"
