#include <gtest/gtest.h>

#include "velmora/core/sources/gaussian_area.hpp"
