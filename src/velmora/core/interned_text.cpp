#include "velmora/core/interned_text.hpp"

#include <mutex>
#include <unordered_set>

namespace velmora {
namespace {

const std::string* intern(std::string_view text) {
  // Node-based set: element addresses stay valid as the set grows.
  static std::mutex mutex;
  static std::unordered_set<std::string> pool;
  const std::lock_guard lock(mutex);
  return &*pool.emplace(text).first;
}

}  // namespace

InternedText::InternedText() : text_(intern({})) {}

InternedText::InternedText(std::string_view text) : text_(intern(text)) {}

}  // namespace velmora
