#include "velmora/core/hazard/exceedance.hpp"
