#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

// Text for an XML 1.0 document: &, < and > escaped, and every character that XML 1.0 does not
// allow (control characters other than tab, line feed and carriage return, U+FFFE, U+FFFF) or byte
// that is not part of valid UTF-8 replaced by U+FFFD, so that readers never refuse the document.
std::string xml_element_text(std::string_view text);

// The same for an attribute value in double quotes, which also escapes the double quote.
std::string xml_attribute_text(std::string_view text);

// The first `count` characters (code points) of UTF-8 text; an invalid byte counts as one.
std::string_view first_characters(std::string_view text, std::size_t count);

}  // namespace velmora
