#include "velmora/gmpe/ground_motion.hpp"
