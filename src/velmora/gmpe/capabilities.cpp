#include "velmora/gmpe/capabilities.hpp"
