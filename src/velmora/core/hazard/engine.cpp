#include "velmora/core/hazard/engine.hpp"
