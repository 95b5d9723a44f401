#include "velmora/gmpe/builtin_limits.hpp"
