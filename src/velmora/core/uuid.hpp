#pragma once

#include <string>
#include <string_view>

namespace velmora {

// True when the text names a UUID: after an optional "urn:" prefix, an optional "uuid:" prefix, an
// optional pair of surrounding braces and with every hyphen removed, exactly 32 hexadecimal digits
// (either case) remain.
bool is_valid_uuid(std::string_view text);

// A new random (version 4, RFC 4122 variant) UUID in lower-case hyphenated form, from the operating
// system's random source.
std::string new_uuid_v4();

}  // namespace velmora
