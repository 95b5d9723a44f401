#pragma once

#include <string>
#include <string_view>

namespace velmora {

// An immutable text stored once for the life of the process. Copying one copies a pointer, so a
// source can stamp its ID on millions of events without allocating; two handles of equal text
// share the same storage. Meant for the few identifiers that events carry, not for bulk text.
class InternedText {
 public:
  InternedText();  // the empty text
  explicit InternedText(std::string_view text);

  const std::string& str() const noexcept { return *text_; }
  std::string_view view() const noexcept { return *text_; }
  operator std::string_view() const noexcept { return *text_; }  // NOLINT(google-explicit-constructor)

  friend bool operator==(const InternedText& a, const InternedText& b) noexcept { return a.text_ == b.text_; }

 private:
  const std::string* text_;
};

}  // namespace velmora
