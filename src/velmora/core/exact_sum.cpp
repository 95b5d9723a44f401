#include "velmora/core/exact_sum.hpp"
