#include "velmora/core/csv.hpp"
