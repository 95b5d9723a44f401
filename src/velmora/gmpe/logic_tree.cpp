#include "velmora/gmpe/logic_tree.hpp"
