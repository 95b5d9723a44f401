#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace velmora {

// An immutable text stored once for the life of the process. Copying one copies a pointer, so a
// source can stamp its ID on millions of events without allocating; two handles of equal text
// share the same storage. Meant for the few identifiers that events carry, not for bulk text.
class InternedText {
 public:
  InternedText();  // the empty text
  explicit InternedText(std::string_view text);

  const std::string& str() const noexcept { return entry_->first; }
  std::string_view view() const noexcept { return entry_->first; }
  operator std::string_view() const noexcept { return entry_->first; }  // NOLINT(google-explicit-constructor)
  // Empty or white space only, as is_blank decides; decided once, when the text is first stored, so
  // that every event can check its source's ID for nothing.
  bool blank() const noexcept { return entry_->second; }

  friend bool operator==(const InternedText& a, const InternedText& b) noexcept { return a.entry_ == b.entry_; }

 private:
  using Entry = std::pair<const std::string, bool>;  // the text, and whether it is blank
  static const Entry* intern(std::string_view text);

  const Entry* entry_;
};

}  // namespace velmora
