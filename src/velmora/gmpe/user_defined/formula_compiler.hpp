#pragma once

#include <span>
#include <string>
#include <string_view>

#include "velmora/gmpe/user_defined/compiled_formula.hpp"

namespace velmora {

// Compiles one ground-motion formula over M, R, Vs30, the constants pi and e, the approved
// functions and the given coefficient names. Raises ValidationError, checked in this order:
// "User-defined GMPE expression must not be empty." (empty or white space only), "User-defined
// GMPE expression is too long." (over MAX_FORMULA_LENGTH bytes), then the parser's and the
// validator's messages. Only the validated tree is kept; nothing else of the text is interpreted.
CompiledFormula compile_formula(std::string_view text, std::span<const std::string> coefficient_names);

}  // namespace velmora
