#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "velmora/core/json_fwd.hpp"
#include "velmora/gmpe/user_defined/user_gmpe_definition.hpp"

namespace velmora::gui {

// The coefficient box of the user-model editor, one "name = value" a line (or "name: value", or
// "name value"); blank lines and lines beginning with "#" are skipped. Keeps the line order.
// Raises std::invalid_argument: "Coefficient line {n}: use c0 = -1.23", "Coefficient line {n}:
// coefficient name is empty.", "Coefficient "{name}" is entered more than once.", "Coefficient line
// {n}: "{value}" is not numeric." (lines counted from 1).
GmpeCoefficients parse_user_gmpe_coefficients(std::string_view text);

// The texts of the user-model editor.
struct UserGmpeFormValues {
  std::string name;
  std::string region;
  std::string tectonic_regime;
  std::string distance_measure;
  std::string min_magnitude;
  std::string max_magnitude;
  std::string min_distance_km;
  std::string max_distance_km;
  std::string coefficients;
  std::string mean_expression;
  std::string mean_space;
  std::string sigma_expression;
  std::string sigma_space;
};

// The definition in the user-model file form, from the editor's texts: names trimmed, a blank
// region or regime "User Defined", ranges and coefficients parsed (their parse errors raised).
Json user_gmpe_definition_data(const UserGmpeFormValues& form);

// The file name offered when a definition is saved: "{name}.json" with path separators, characters
// no file name may hold on the Windows desktop and control characters replaced by "_", so a typed
// name can never point the proposal into another folder.
std::string proposed_user_gmpe_file_name(std::string_view name);

// An error's message followed by the message of each cause on its own line: a definition refused
// as a whole ("User-defined GMPE JSON contains invalid or missing fields.") also says why.
std::string message_with_causes(const std::exception& error);

}  // namespace velmora::gui
