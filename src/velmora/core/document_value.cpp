/*
 * Reads JSON values together with the path that led to them, so that a refusal can name the place
 * it concerns. Stepping into an object or array yields new DocumentValues with a longer path; the
 * typed readers then test the value's type and either convert it or call fail(), which throws
 * ValidationError. A DocumentValue only points at its JSON, so the parsed document must outlive
 * it. Unknown keys are noticed only where require_object is called.
 */
#include "velmora/core/document_value.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "velmora/core/json_values.hpp"

namespace velmora {
namespace {

// The largest edit distance at which a known key is offered for an unknown one.
constexpr std::size_t MAX_SUGGESTION_DISTANCE = 2;

// An empty key is not plain, so it shows up in a path as `[""]` instead of vanishing.
bool is_plain_key(std::string_view key) {
  return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

// With the path `site`, the key `depth` gives `site.depth` and the key `a b` gives `site["a b"]`.
// Invalid UTF-8 in a key is replaced, since dump() would otherwise throw in the middle of building
// an error message.
std::string member_path(const std::string& path, std::string_view key) {
  if (!is_plain_key(key)) {
    // Control characters escaped, so the path stays on one line.
    return path + "[" + Json(std::string(key)).dump(-1, ' ', false, Json::error_handler_t::replace) + "]";
  }
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

// Single-character insertions, deletions and substitutions that turn `a` into `b`, counted up to
// `limit` + 1 (any larger distance is reported as limit + 1).
std::size_t bounded_edit_distance(std::string_view a, std::string_view b, std::size_t limit) {
  // Each character of difference in length costs at least one insertion or deletion, so a wide gap
  // settles the answer without the table.
  const std::size_t length_gap = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  if (length_gap > limit) return limit + 1;
  // One row stands in for the whole table: before round i, row[j] is the distance from the first i
  // - 1 characters of `a` to the first j of `b`, and `diagonal` saves the entry just overwritten.
  // For `ab` and `b` the row goes from 0 1 to 1 1 to 2 1, so the distance is 1.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return std::min(row[b.size()], limit + 1);
}

// The known key to suggest for an unknown one: the nearest, when it is close and no other is as near.
std::optional<std::string_view> suggested_key(std::string_view unknown, std::span<const std::string_view> keys,
                                              std::span<const std::string_view> more_keys) {
  std::optional<std::string_view> nearest;
  std::size_t nearest_distance = MAX_SUGGESTION_DISTANCE + 1;
  bool tied = false;
  for (const std::span<const std::string_view> list : {keys, more_keys}) {
    for (const std::string_view key : list) {
      const std::size_t distance = bounded_edit_distance(unknown, key, MAX_SUGGESTION_DISTANCE);
      if (distance < nearest_distance) {
        nearest = key;
        nearest_distance = distance;
        tied = false;
      } else if (distance == nearest_distance) {
        // Keys beyond the limit also land here, at the starting distance of 3. That is harmless: a
        // closer key clears the flag, and without one there is nothing to suggest.
        tied = true;
      }
    }
  }
  if (tied || nearest_distance > MAX_SUGGESTION_DISTANCE) return std::nullopt;
  return nearest;
}

bool contains(std::span<const std::string_view> keys, std::string_view key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

DocumentValue::DocumentValue(const Json& value, std::string path) : value_(&value), path_(std::move(path)) {}

// Callers give the problem without a full stop: `a.b` and "must be text" become `a.b: must be
// text.`
void DocumentValue::fail(std::string_view problem) const {
  throw ValidationError((path_.empty() ? "" : path_ + ": ") + std::string(problem) + ".");
}

void DocumentValue::require_object(std::initializer_list<std::string_view> keys) const {
  require_object(std::span(keys.begin(), keys.size()));
}

void DocumentValue::require_object(std::span<const std::string_view> keys,
                                   std::span<const std::string_view> more_keys) const {
  if (!value_->is_object()) fail("must be an object");
  for (const auto& [key, member] : value_->items()) {
    if (contains(keys, key) || contains(more_keys, key)) continue;
    const std::optional<std::string_view> known = suggested_key(key, keys, more_keys);
    // Raised on the member and not on this object, so the message begins with the unknown key's
    // own path. The first unknown key ends the check.
    DocumentValue(member, member_path(path_, key))
        .fail(known ? "unknown key (did you mean \"" + std::string(*known) + "\"?)" : "unknown key");
  }
}

// A member holding null is still returned here, unlike in find(). A value that is not an object
// simply has no members and is not refused.
std::optional<DocumentValue> DocumentValue::member(std::string_view key) const {
  if (!value_->is_object()) return std::nullopt;
  const auto found = value_->find(key);
  if (found == value_->end()) return std::nullopt;
  return DocumentValue(*found, member_path(path_, key));
}

std::optional<DocumentValue> DocumentValue::find(std::string_view key) const {
  std::optional<DocumentValue> found = member(key);
  if (found && found->json().is_null()) return std::nullopt;
  return found;
}

DocumentValue DocumentValue::at(std::string_view key) const {
  std::optional<DocumentValue> found = find(key);
  // There is no member to point at, so the enclosing value stands in; fail() uses only the path.
  if (!found) DocumentValue(*value_, member_path(path_, key)).fail("is required");
  return *found;
}

double DocumentValue::number() const {
  if (!value_->is_number()) fail("must be a number");
  // Integers pass too, and those beyond 2^53 may be rounded.
  return value_->get<double>();
}

double DocumentValue::positive_number() const {
  const double value = number();
  // Written as a negated comparison so that NaN is refused along with zero and negative numbers;
  // infinity needs the second test.
  if (!(value > 0.0) || !std::isfinite(value)) fail("must be greater than 0");
  return value;
}

std::string DocumentValue::text() const {
  if (!value_->is_string()) fail("must be text");
  return value_->get<std::string>();
}

bool DocumentValue::boolean() const {
  if (!value_->is_boolean()) fail("must be true or false");
  return value_->get<bool>();
}

double DocumentValue::number_or_numeric_text() const {
  const std::optional<double> number = json_as_double(*value_);
  if (!number) fail("must be a number");
  return *number;
}

std::string DocumentValue::text_or_number() const {
  std::optional<std::string> text = json_as_text(*value_);
  if (!text) fail("must be text");
  return std::move(*text);
}

std::vector<DocumentValue> DocumentValue::elements() const {
  if (!value_->is_array()) fail("must be an array");
  std::vector<DocumentValue> elements;
  elements.reserve(value_->size());
  for (std::size_t index = 0; index < value_->size(); ++index) {
    // Positions count from 0, so the third element of `periods` is `periods[2]`.
    elements.emplace_back((*value_)[index], path_ + "[" + std::to_string(index) + "]");
  }
  return elements;
}

std::vector<DocumentValue> DocumentValue::items(std::size_t max_items) const {
  // Tested before the size, so that a value of another type is told it must be an array and not
  // judged by its length.
  if (!value_->is_array()) fail("must be an array");
  if (value_->empty()) fail("must not be empty");
  if (value_->size() > max_items) fail("must have at most " + std::to_string(max_items) + " items");
  return elements();
}

std::vector<double> DocumentValue::increasing_positive_numbers(std::size_t max_items) const {
  std::vector<double> numbers;
  for (const DocumentValue& element : items(max_items)) {
    numbers.push_back(element.positive_number());
    // The size test spares the first number, which has nothing before it. Equal neighbours are
    // refused: 0.1, 0.2, 0.2 fails at the element whose path ends in `[2]`.
    if (numbers.size() > 1 && numbers.back() <= numbers[numbers.size() - 2])
      element.fail("must be greater than the value before it");
  }
  return numbers;
}

}  // namespace velmora
