#include "velmora/gmpe/gmpe_input.hpp"
