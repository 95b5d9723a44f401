#include "velmora/core/json_reader.hpp"

#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

namespace velmora {

Json parse_json_strict(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) throw std::invalid_argument("JSON text must not start with a byte-order mark.");

  // The keys seen so far in each object being parsed, innermost last.
  std::vector<std::unordered_set<std::string>> open_objects;
  const auto check = [&](int depth, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        // `depth` counts the containers around the one that starts here.
        if (depth >= MAX_JSON_DEPTH) {
          throw std::invalid_argument("JSON containers must not be nested more than " + std::to_string(MAX_JSON_DEPTH) +
                                      " levels deep.");
        }
        if (event == Json::parse_event_t::object_start) open_objects.emplace_back();
        break;
      case Json::parse_event_t::object_end:
        open_objects.pop_back();
        break;
      case Json::parse_event_t::key:
        if (!open_objects.back().insert(parsed.get<std::string>()).second) {
          throw std::invalid_argument("JSON object repeats the key " + parsed.dump() + ".");
        }
        break;
      case Json::parse_event_t::array_end:
      case Json::parse_event_t::value:
        break;
    }
    return true;
  };

  try {
    return Json::parse(text, check);
  } catch (const Json::exception& error) {
    // Syntax errors and number overflow alike; what() starts with the library's tag in brackets.
    const std::string_view message = error.what();
    const std::size_t tag_end = message.find("] ");
    throw std::invalid_argument(std::string(tag_end == std::string_view::npos ? message : message.substr(tag_end + 2)));
  }
}

}  // namespace velmora
