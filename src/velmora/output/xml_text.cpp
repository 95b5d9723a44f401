/*
 * Turns arbitrary bytes into text that can stand in an XML 1.0 document, and cuts UTF-8 text by
 * characters. Both tasks walk the input with decode, which reports one code point and its byte
 * length, or length 0 for a malformed sequence. The callers then step over a single byte, so the
 * walk makes progress on any input.
 */
#include "velmora/output/xml_text.hpp"

#include <cstdint>

namespace velmora {
namespace {

constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";

struct Decoded {
  char32_t code_point;
  std::size_t length;  // 0 when the bytes at the position are not valid UTF-8
};

// The code point that starts at `at`, refusing overlong forms, surrogates and values past U+10FFFF.
Decoded decode(std::string_view text, std::size_t at) {
  // The caller guarantees that `at` is inside the text; bytes after the lead are read only once
  // the length check below has passed.
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  // The lead byte gives the length and the top bits; `minimum` is the smallest value that needs
  // that length. For C3 A9, the lead leaves 3, and (3 << 6) | 0x29 is 0xE9.
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return {0, 0};
  }
  if (at + length > text.size()) return {0, 0};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {0, 0};
    value = (value << 6) | (byte(i) & 0x3F);
  }
  // The minimum catches overlong forms: C0 AF would decode to 0x2F, below 0x80.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {0, 0};
  return {value, length};
}

bool allowed_in_xml(char32_t c) {
  // No upper bound is needed at the end, since decode already refuses values past U+10FFFF.
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) || c >= 0x10000;
}

std::string escaped(std::string_view text, bool attribute) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Decoded decoded = decode(text, at);
    if (decoded.length == 0 || !allowed_in_xml(decoded.code_point)) {
      out.append(REPLACEMENT_CHARACTER);
      // A malformed sequence costs one byte, so a valid character right after it survives: C3
      // followed by "A" becomes U+FFFD and "A". A forbidden but well-formed character is skipped
      // whole and gives one replacement.
      at += decoded.length == 0 ? 1 : decoded.length;
      continue;
    }
    switch (decoded.code_point) {
      case '&':
        out.append("&amp;");
        break;
      case '<':
        out.append("&lt;");
        break;
      case '>':
        out.append("&gt;");
        break;
      case '"':
        out.append(attribute ? "&quot;" : "\"");
        break;
      default:
        // The original bytes are copied, so nothing has to be encoded again.
        out.append(text.substr(at, decoded.length));
    }
    at += decoded.length;
  }
  return out;
}

}  // namespace

std::string xml_element_text(std::string_view text) { return escaped(text, false); }

std::string xml_attribute_text(std::string_view text) { return escaped(text, true); }

// `taken` counts characters while `at` counts bytes, so the cut falls between characters. The
// result is a view into `text` and lives only as long as those bytes.
std::string_view first_characters(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t taken = 0; taken < count && at < text.size(); ++taken) {
    const std::size_t length = decode(text, at).length;
    at += length == 0 ? 1 : length;
  }
  return text.substr(0, at);
}

}  // namespace velmora
