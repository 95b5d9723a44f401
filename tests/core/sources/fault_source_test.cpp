#include <gtest/gtest.h>

#include "velmora/core/sources/fault_source.hpp"
