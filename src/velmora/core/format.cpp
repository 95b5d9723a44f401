#include "velmora/core/format.hpp"
