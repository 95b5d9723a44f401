#include "velmora/results/result_name.hpp"

#include <array>

#include "velmora/core/errors.hpp"
#include "velmora/core/text.hpp"

namespace velmora {
namespace {

bool is_kept(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
}

bool is_reserved_device_name(std::string_view slug) {
  const std::string stem = ascii_lower(slug.substr(0, slug.find('.')));
  static constexpr std::array<std::string_view, 4> PLAIN = {"con", "prn", "aux", "nul"};
  for (const std::string_view name : PLAIN) {
    if (stem == name) return true;
  }
  const bool numbered_port = stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt"));
  return numbered_port && stem[3] >= '1' && stem[3] <= '9';
}

}  // namespace

std::string result_slug(std::string_view name) {
  std::string slug;
  bool in_run = false;
  // Byte-wise: every byte of a multi-byte UTF-8 character is outside ASCII, so a character or a
  // run of them collapses to one "_" exactly as it would character by character.
  for (const char c : trim(name)) {
    if (is_kept(c)) {
      slug += c;
      in_run = false;
    } else if (!in_run) {
      slug += '_';
      in_run = true;
    }
  }
  const std::size_t first = slug.find_first_not_of("._");
  if (first == std::string::npos) throw ValidationError("Result name must contain at least one usable character.");
  slug = slug.substr(first, slug.find_last_not_of("._") - first + 1);
  if (is_reserved_device_name(slug)) slug.insert(0, "_");
  return slug;
}

}  // namespace velmora
