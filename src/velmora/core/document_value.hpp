#pragma once

#include <cstddef>
#include <exception>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velmora/core/errors.hpp"
#include "velmora/core/json_fwd.hpp"

namespace velmora {

// A value of a file a user writes by hand (a job, a project, a user-defined model) with its place
// in the document ("sources[0].mfd.b_value"), so that every refusal names the key it is about:
// ValidationError "{path}: {problem}.". Unknown keys are refused, so a misspelt key is never taken
// for an absent one. Holds a reference: the document must outlive it.
//
// Paths join keys with "." and indices with "[n]"; a key holding anything but ASCII letters,
// digits, "_" and "-" is written as ["..."] in its JSON form, so a path is always one line.
class DocumentValue {
 public:
  // Implicit, so that a reader of one record also takes a bare JSON value: its path is then empty.
  DocumentValue(const Json& value, std::string path = {});  // NOLINT(google-explicit-constructor)

  const Json& json() const noexcept { return *value_; }
  const std::string& path() const noexcept { return path_; }

  // Throws ValidationError "{path}: {problem}." (no path prefix at the document's root).
  [[noreturn]] void fail(std::string_view problem) const;

  // Runs `build` (typically a constructor that checks its own rules) and reports any error it
  // raises at this value's path, "{path}: {message}", keeping the cause of an error that has one.
  // At the document's root the error passes unchanged.
  template <typename Build>
  decltype(auto) at_path(Build&& build) const;

  // Requires an object whose keys are all among `keys` (and `more_keys`). The first other key, in
  // document order, is refused as "{path}.{key}: unknown key." or, when a known key is close,
  // "{path}.{key}: unknown key (did you mean "{known}"?).": the nearest known key by edit distance
  // (single-character insertions, deletions and substitutions), when it is at most 2 edits away
  // and no other known key is as near.
  void require_object(std::initializer_list<std::string_view> keys) const;
  void require_object(std::span<const std::string_view> keys, std::span<const std::string_view> more_keys = {}) const;

  // The member `key` of an object, absent when missing or null.
  std::optional<DocumentValue> find(std::string_view key) const;
  // The member `key` of an object, absent only when missing: a null member is a value (which the
  // conversions below refuse).
  std::optional<DocumentValue> member(std::string_view key) const;
  // The member `key`, "{path}.{key}: is required." when missing or null.
  DocumentValue at(std::string_view key) const;

  // Strict conversions: a value of another JSON type is refused, never converted.
  double number() const;  // "must be a number"
  // A finite number above zero ("must be greater than 0").
  double positive_number() const;
  std::string text() const;  // "must be text"
  bool boolean() const;      // "must be true or false"

  // The lenient conversions of the project file: a number may also be given as a text holding a
  // decimal number (parse_decimal: "inf" and "nan" convert and are left to the finiteness rules),
  // and a text as a number (in its decimal form, so 0.3 becomes "0.3"). Other values are refused
  // with "must be a number" and "must be text".
  double number_or_numeric_text() const;
  std::string text_or_number() const;

  // The elements of an array ("must be an array"), each with its path.
  std::vector<DocumentValue> elements() const;
  // The elements of an array of 1 to `max_items` elements ("must not be empty", "must have at most
  // {max_items} items"), checked before anything is taken from them.
  std::vector<DocumentValue> items(std::size_t max_items) const;
  // An array of positive numbers in strictly increasing order.
  std::vector<double> increasing_positive_numbers(std::size_t max_items) const;

 private:
  const Json* value_;
  std::string path_;
};

template <typename Build>
decltype(auto) DocumentValue::at_path(Build&& build) const {
  if (path_.empty()) return std::forward<Build>(build)();
  try {
    return std::forward<Build>(build)();
  } catch (const std::exception& error) {
    const std::string message = path_ + ": " + error.what();
    try {
      std::rethrow_if_nested(error);
    } catch (...) {
      std::throw_with_nested(ValidationError(message));
    }
    throw ValidationError(message);
  }
}

}  // namespace velmora
