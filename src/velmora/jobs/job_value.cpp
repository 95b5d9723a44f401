/*
 * Reads job JSON by pairing a pointer to a node with the text of its path, so that a getter can
 * check the type and either convert the value or throw an error naming the exact place. Descending
 * through find, at or items yields new values whose paths extend the parent's, and the scalar
 * getters end that chain.
 */
#include "velmora/jobs/job_value.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "velmora/core/errors.hpp"
#include "velmora/core/json_values.hpp"

namespace velmora {

JobValue::JobValue(const Json& value, std::string path) : value_(&value), path_(std::move(path)) {}

void JobValue::fail(std::string_view problem) const {
  throw ValidationError((path_.empty() ? "" : path_ + ": ") + std::string(problem) + ".");
}

namespace {

// At the root the path is empty, so the key stands alone: "maps", not ".maps".
std::string member_path(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

}  // namespace

void JobValue::require_object(std::initializer_list<std::string_view> keys) const {
  if (!value_->is_object()) fail("must be an object");
  for (const auto& [key, member] : value_->items()) {
    // The first unexpected key ends the check; the temporary value lends its longer path to the
    // message.
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
      JobValue(member, member_path(path_, key)).fail("unknown key");
  }
}

std::optional<JobValue> JobValue::find(std::string_view key) const {
  const auto found = value_->find(key);
  if (found == value_->end() || found->is_null()) return std::nullopt;
  return JobValue(*found, member_path(path_, key));
}

JobValue JobValue::at(std::string_view key) const {
  std::optional<JobValue> member = find(key);
  // There is no member to point at, so the parent's node fills in; fail reads only the path.
  if (!member) JobValue(*value_, member_path(path_, key)).fail("is required");
  return *member;
}

double JobValue::number() const {
  if (!value_->is_number()) fail("must be a number");
  return value_->get<double>();
}

double JobValue::positive_number() const {
  const double value = number();
  // Written as a negation so that NaN, for which every ordering comparison is false, is refused
  // too; infinity gets the same message.
  if (!(value > 0.0) || !std::isfinite(value)) fail("must be greater than 0");
  return value;
}

std::string JobValue::text() const {
  if (!value_->is_string()) fail("must be text");
  return value_->get<std::string>();
}

bool JobValue::boolean() const {
  if (!value_->is_boolean()) fail("must be true or false");
  return value_->get<bool>();
}

std::vector<JobValue> JobValue::items(std::size_t max_items) const {
  if (!value_->is_array()) fail("must be an array");
  if (value_->empty()) fail("must not be empty");
  if (value_->size() > max_items) fail("must have at most " + std::to_string(max_items) + " items");
  std::vector<JobValue> elements;
  elements.reserve(value_->size());
  for (std::size_t index = 0; index < value_->size(); ++index) {
    elements.emplace_back((*value_)[index], path_ + "[" + std::to_string(index) + "]");
  }
  return elements;
}

std::vector<double> JobValue::increasing_positive_numbers(std::size_t max_items) const {
  std::vector<double> numbers;
  for (const JobValue& element : items(max_items)) {
    numbers.push_back(element.positive_number());
    // Equal neighbours fail as well: 0.1, 0.2, 0.2 is refused at its third element, whose path
    // ends in "[2]".
    if (numbers.size() > 1 && numbers.back() <= numbers[numbers.size() - 2])
      element.fail("must be greater than the value before it");
  }
  return numbers;
}

}  // namespace velmora
