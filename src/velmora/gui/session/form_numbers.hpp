#pragma once

#include <string_view>
#include <vector>

namespace velmora {

// A number typed in a form, surrounding blanks ignored; text that is no decimal number raises
// std::invalid_argument "\"{text}\" is not a number." with the trimmed text.
double parse_form_number(std::string_view text);

// The numbers of a comma-separated list, blank items skipped.
std::vector<double> parse_form_number_list(std::string_view text);

// Equal within 1e-9, absolutely or relative to the larger magnitude: values the form's arithmetic
// (grid steps, magnitude ranges) should have made equal.
bool nearly_equal(double a, double b);

}  // namespace velmora
