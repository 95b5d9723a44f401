#include "velmora/core/hazard/hazard_curve.hpp"
