/*
 * Converts loosely typed std::any values into JSON by trying a fixed list of C++ types until one
 * matches. Containers send each element back through normalize_metadata_value, so nesting is
 * handled by recursion and an unsupported value inside a container is refused like one at the top.
 * Values already in JSON form take a shorter path that checks them and copies them. A refusal is
 * an exception, so the caller gets the complete result or none.
 */
#include "velmora/results/metadata.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "velmora/core/errors.hpp"
#include "velmora/core/format.hpp"
#include "velmora/core/json_values.hpp"

namespace velmora {
namespace {

[[noreturn]] void refuse(const std::string& type_name) {
  throw ValidationError("Metadata value is not JSON serializable: " + type_name + ".");
}

std::string readable_type_name(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. If demangling
  // fails, the raw name from type_info is used.
  const std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

// Checks a value that is already JSON: only the library's non-JSON kinds are refused.
void check_json(const Json& value) {
  if (value.is_binary() || value.is_discarded()) refuse(value.type_name());
  if (value.is_structured()) {
    // Iterating a JSON object yields its values, so one loop covers arrays and objects.
    for (const Json& item : value) check_json(item);
  }
}

std::string key_text(const std::string& key) { return key; }
std::string key_text(long long key) { return std::to_string(key); }
std::string key_text(int key) { return std::to_string(key); }
std::string key_text(double key) { return format_shortest(key); }

template <typename T>
bool convert_scalar(const std::any& value, Json& out) {
  // The pointer form of any_cast returns null instead of throwing, and it matches the exact type
  // only: a short is not taken as an int.
  const T* item = std::any_cast<T>(&value);
  if (item == nullptr) return false;
  if constexpr (std::is_same_v<T, std::string_view>) {
    out = std::string(*item);
  } else {
    out = *item;
  }
  return true;
}

template <typename T>
bool convert_sequence(const std::any& value, Json& out) {
  const auto* items = std::any_cast<std::vector<T>>(&value);
  if (items == nullptr) return false;
  // Set before the loop so that an empty vector gives [] rather than null.
  out = Json::array();
  // When T is std::any this copies the element instead of wrapping it in a second std::any, so the
  // recursive call sees the type held inside.
  for (const T& item : *items) out.push_back(normalize_metadata_value(std::any(item)));
  return true;
}

template <typename Key>
bool convert_map(const std::any& value, Json& out) {
  const auto* items = std::any_cast<std::map<Key, std::any>>(&value);
  if (items == nullptr) return false;
  out = Json::object();
  for (const auto& [key, item] : *items) out[key_text(key)] = normalize_metadata_value(item);
  return true;
}

template <typename... Scalars>
bool convert_any_of(const std::any& value, Json& out) {
  return (convert_scalar<Scalars>(value, out) || ...) || (convert_sequence<Scalars>(value, out) || ...);
}

}  // namespace

Json normalize_metadata_value(const std::any& value) {
  if (const Json* json = std::any_cast<Json>(&value)) {
    check_json(*json);
    return *json;
  }
  Json out;
  const bool converted =
      convert_any_of<std::nullptr_t, bool, int, unsigned, long, unsigned long, long long, unsigned long long, float,
                     double, std::string, std::string_view, const char*>(value, out) ||
      convert_sequence<std::any>(value, out) || convert_sequence<Json>(value, out) ||
      convert_map<std::string>(value, out) || convert_map<int>(value, out) || convert_map<long long>(value, out) ||
      convert_map<double>(value, out);
  // An empty std::any matches none of the types and ends here too.
  if (!converted) refuse(readable_type_name(value.type()));
  return out;
}

Json normalize_metadata(const Metadata& metadata) {
  Json out = Json::object();
  for (const auto& [key, value] : metadata) out[key] = normalize_metadata_value(value);
  return out;
}

}  // namespace velmora
