#include "velmora/core/interned_text.hpp"

#include <mutex>
#include <unordered_map>

#include "velmora/core/text.hpp"

namespace velmora {

const InternedText::Entry* InternedText::intern(std::string_view text) {
  // Node-based map: element addresses stay valid as the map grows.
  static std::mutex mutex;
  static std::unordered_map<std::string, bool> pool;
  const std::lock_guard lock(mutex);
  return &*pool.try_emplace(std::string(text), is_blank(text)).first;
}

InternedText::InternedText() : entry_(intern({})) {}

InternedText::InternedText(std::string_view text) : entry_(intern(text)) {}

}  // namespace velmora
