#include <gtest/gtest.h>

#include "velmora/core/sources/area_partition.hpp"
