/*
 * Serialises a JSON document into a string by walking it recursively, and checks its texts on the
 * way. Writer picks the form by value type; objects and arrays are both reduced to one member
 * list, so a single routine lays out brackets, separators and indentation. Strings pass through
 * the UTF-8 decoder character by character, and the same decoder answers is_valid_utf8, so both
 * accept exactly the same texts. Errors are thrown midway, and the partly filled string is then
 * dropped.
 */
#include "velmora/core/json_writer.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "velmora/core/format.hpp"

namespace velmora {
namespace {

[[noreturn]] void refuse_text() { throw std::invalid_argument("JSON text must be valid UTF-8."); }

// Decodes the UTF-8 character at `pos` and moves `pos` past it. Overlong forms, surrogates, values
// above U+10FFFF and cut sequences are refused, as any JSON reader would refuse them.
char32_t next_code_point(std::string_view text, std::size_t& pos) {
  // The cast matters where char is signed: a byte such as 0xE2 would otherwise turn negative and
  // miss the range tests below.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  // The sequence length, the payload bits of the lead byte and the smallest code point that needs
  // this length (anything below it is an overlong form).
  std::size_t length = 0;
  char32_t code = 0;
  char32_t smallest = 0;
  // Leads 0xC0 and 0xC1 are left out because they could only start overlong forms of characters
  // below 0x80.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
    smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
    smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
    smallest = 0x10000;
  } else {
    refuse_text();
  }
  // Must precede the loop, which reads length - 1 further bytes. `pos` is inside the text here, so
  // the subtraction cannot wrap.
  if (text.size() - pos < length) refuse_text();
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned continuation = byte(pos + i);
    if ((continuation & 0xC0) != 0x80) refuse_text();
    // Each continuation byte adds six bits. For E2 82 AC the lead gives 0x2, then 0x82, then
    // 0x20AC, the euro sign.
    code = (code << 6) | (continuation & 0x3F);
  }
  // The lead byte alone does not settle these cases: E0 80 80 decodes to 0, below 0x800, and F4 90
  // 80 80 to 0x110000, above the limit.
  if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) refuse_text();
  pos += length;
  return code;
}

void append_unicode_escape(std::string& out, char32_t unit) {
  static constexpr char HEX[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += HEX[(unit >> shift) & 0xF];
}

void append_string(std::string& out, std::string_view text, bool ascii_only) {
  out += '"';
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const char32_t code = next_code_point(text, pos);
    switch (code) {
      case U'"':
        out += "\\\"";
        break;
      case U'\\':
        out += "\\\\";
        break;
      case U'\b':
        out += "\\b";
        break;
      case U'\f':
        out += "\\f";
        break;
      case U'\n':
        out += "\\n";
        break;
      case U'\r':
        out += "\\r";
        break;
      case U'\t':
        out += "\\t";
        break;
      default:
        // Control characters below 0x20 are escaped in either mode, as JSON requires; 0x7F and
        // above only when ASCII is asked for.
        if (code < 0x20 || (ascii_only && code >= 0x7F)) {
          if (code > 0xFFFF) {
            const char32_t offset = code - 0x10000;
            append_unicode_escape(out, 0xD800 + (offset >> 10));
            append_unicode_escape(out, 0xDC00 + (offset & 0x3FF));
          } else {
            append_unicode_escape(out, code);
          }
        } else {
          // The decoder has moved `pos` past the character, so this range is its original bytes,
          // copied unchanged.
          out.append(text, start, pos - start);
        }
    }
  }
  out += '"';
}

void append_number(std::string& out, const Json& value, bool non_finite_tokens) {
  if (!value.is_number_float()) {
    out += value.dump();  // an integer, written exactly
    return;
  }
  const double number = value.get<double>();
  if (std::isfinite(number)) {
    out += format_shortest(number);
  } else if (!non_finite_tokens) {
    throw std::invalid_argument("JSON has no form for the number " + format_shortest(number) + ".");
  } else if (std::isnan(number)) {
    out += "NaN";
  } else {
    out += number > 0 ? "Infinity" : "-Infinity";
  }
}

// Keeps a reference to the options, so a Writer must not outlive them; write_json uses one within
// a single statement. Recursion goes as deep as the document is nested.
class Writer {
 public:
  explicit Writer(const JsonWriteOptions& options) : options_(options) {}

  // `indent` is the indentation of the line on which the value starts. A container reuses it for
  // its closing bracket and ignores it in compact form.
  void append(std::string& out, const Json& value, std::size_t indent) const {
    switch (value.type()) {
      case Json::value_t::null:
        out += "null";
        return;
      case Json::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        return;
      case Json::value_t::string:
        append_string(out, value.get_ref<const std::string&>(), options_.ascii_only);
        return;
      case Json::value_t::number_integer:
      case Json::value_t::number_unsigned:
      case Json::value_t::number_float:
        append_number(out, value, options_.non_finite_tokens);
        return;
      case Json::value_t::object:
        append_object(out, value, indent);
        return;
      case Json::value_t::array:
        append_container(out, '[', ']', members_of_array(value), indent);
        return;
      case Json::value_t::binary:
      case Json::value_t::discarded:
        break;
    }
    throw std::invalid_argument("JSON value of kind " + std::string(value.type_name()) + " cannot be written.");
  }

 private:
  // A member of a container: its key (null for array elements) and its value.
  using Member = std::pair<const std::string*, const Json*>;

  static std::vector<Member> members_of_array(const Json& array) {
    std::vector<Member> members;
    members.reserve(array.size());
    for (const Json& element : array) members.emplace_back(nullptr, &element);
    return members;
  }

  void append_object(std::string& out, const Json& object, std::size_t indent) const {
    std::vector<Member> members;
    members.reserve(object.size());
    // The members point into the document, so sorting them rearranges pointers and leaves the
    // document's own key order untouched.
    for (auto it = object.begin(); it != object.end(); ++it) members.emplace_back(&it.key(), &it.value());
    if (options_.sort_keys) {
      // std::string compares bytes as unsigned, which for UTF-8 is code-point order.
      std::sort(members.begin(), members.end(), [](const Member& a, const Member& b) { return *a.first < *b.first; });
    }
    append_container(out, '{', '}', members, indent);
  }

  void append_container(std::string& out, char open, char close, const std::vector<Member>& members,
                        std::size_t indent) const {
    out += open;
    if (options_.compact) {
      for (std::size_t i = 0; i < members.size(); ++i) {
        if (i > 0) out += ',';
        if (members[i].first) {
          append_string(out, *members[i].first, options_.ascii_only);
          out += ':';
        }
        append(out, *members[i].second, indent);
      }
    } else if (!members.empty()) {
      // For {"a":[1]} the key is indented by two spaces, the 1 by four, the closing square bracket
      // by two and the closing brace by none.
      const std::size_t inner = indent + 2;
      for (std::size_t i = 0; i < members.size(); ++i) {
        out += i == 0 ? "\n" : ",\n";
        out.append(inner, ' ');
        if (members[i].first) {
          append_string(out, *members[i].first, options_.ascii_only);
          out += ": ";
        }
        append(out, *members[i].second, inner);
      }
      out += '\n';
      out.append(indent, ' ');
    }
    out += close;
  }

  const JsonWriteOptions& options_;
};

}  // namespace

std::string write_json(const Json& document, const JsonWriteOptions& options) {
  std::string out;
  Writer(options).append(out, document, 0);
  if (options.final_newline) out += '\n';
  return out;
}

// Sorting applies at every level because the nested calls share the same options:
// {"b":1,"a":[2.0]} becomes {"a":[2.0],"b":1}.
std::string canonical_json(const Json& document) { return write_json(document, {.sort_keys = true, .compact = true}); }

bool is_valid_utf8(std::string_view text) {
  try {
    // The decoder itself advances `pos`, and by at least one byte, so the loop ends. An empty text
    // counts as valid.
    for (std::size_t pos = 0; pos < text.size();) next_code_point(text, pos);
  } catch (const std::invalid_argument&) {
    return false;
  }
  return true;
}

}  // namespace velmora
