#pragma once

#include <span>
#include <string>

#include "velmora/gmpe/user_defined/formula_parser.hpp"

namespace velmora {

// Checks a parsed formula against the language: node by node in breadth-first order (each node
// before its children, siblings in source order), so the first offending node decides the
// ValidationError:
//   a construct outside the language: "Unsupported syntax in user-defined GMPE expression: {kind}.";
//   a name that is no variable, constant, function or coefficient: "Unknown symbol "{name}" in
//   user-defined GMPE expression.";
//   a call of anything but an approved function, then a call with keyword arguments.
// An operator is its own node after the left operand, so in "foo // 2" the unknown name is found
// first and in "2 // foo" the operator. A call is checked before its callee name is visited.
void validate_formula(const SyntaxTree& tree, std::span<const std::string> coefficient_names);

}  // namespace velmora
