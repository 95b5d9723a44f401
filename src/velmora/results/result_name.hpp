#pragma once

#include <string>
#include <string_view>

namespace velmora {

// The key under which a result is stored and the base name of its file in a result package:
// the name trimmed, every run of characters other than ASCII letters, digits, ".", "_" and "-"
// replaced by one "_", and leading and trailing "." and "_" removed. The slug is the only path
// component a package takes from user text, so it never holds a separator and is never "." or
// "..". A slug whose stem (the part before the first ".") is a device name Windows reserves in
// every folder (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, any case) gets a leading "_", so the
// same package can be written there. Throws ValidationError when nothing usable is left.
std::string result_slug(std::string_view name);

}  // namespace velmora
