#include <gtest/gtest.h>

#include "velmora/core/sources/area_source.hpp"
