#include "velmora/core/atomic_file.hpp"
