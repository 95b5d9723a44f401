#include "velmora/jobs/map_share.hpp"

#include <bit>
#include <cstdint>
#include <stdexcept>

namespace velmora {
namespace {

constexpr char POINT = 'P';
constexpr char FAILURE = 'F';

// Integers go as eight bytes, least significant first, whatever the byte order of either machine.
void put_u64(std::string& bytes, std::uint64_t value) {
  for (int byte = 0; byte < 8; ++byte) bytes.push_back(static_cast<char>((value >> (8 * byte)) & 0xFFu));
}

class ShareReader {
 public:
  explicit ShareReader(std::string_view bytes) : bytes_(bytes) {}

  char tag() { return take(1).front(); }
  std::uint64_t u64() {
    const std::string_view raw = take(8);
    std::uint64_t value = 0;
    for (int byte = 7; byte >= 0; --byte) value = (value << 8) | static_cast<unsigned char>(raw[byte]);
    return value;
  }
  std::string_view text() { return take(u64()); }
  bool done() const noexcept { return bytes_.empty(); }

 private:
  std::string_view take(std::uint64_t count) {
    if (count > bytes_.size()) throw std::runtime_error("A map share from another process is cut short.");
    const std::string_view taken = bytes_.substr(0, count);
    bytes_.remove_prefix(count);
    return taken;
  }
  std::string_view bytes_;
};

}  // namespace

std::string encode_map_share(std::span<const Site> block, const HazardMap& map) {
  std::string bytes;
  auto point = map.points().begin();
  auto failure = map.failures().begin();
  for (const Site& site : block) {
    if (point != map.points().end() && point->site_name() == site.name()) {
      bytes.push_back(POINT);
      put_u64(bytes, std::bit_cast<std::uint64_t>((point++)->intensity_level()));
    } else if (failure != map.failures().end() && failure->site_name() == site.name()) {
      bytes.push_back(FAILURE);
      put_u64(bytes, failure->message().size());
      bytes += (failure++)->message();
    } else {
      throw std::logic_error("A map share does not hold the site \"" + site.name() + "\".");
    }
  }
  return bytes;
}

void decode_map_share(std::string_view bytes, std::span<const Site> block, std::vector<HazardMapPoint>& points,
                      std::vector<HazardMapFailure>& failures) {
  ShareReader reader(bytes);
  for (const Site& site : block) {
    const char tag = reader.tag();
    if (tag == POINT) {
      points.emplace_back(site.name(), site.latitude(), site.longitude(), site.vs30(),
                          std::bit_cast<double>(reader.u64()));
    } else if (tag == FAILURE) {
      failures.emplace_back(site.name(), site.latitude(), site.longitude(), std::string(reader.text()));
    } else {
      throw std::runtime_error("A map share from another process holds an unknown record.");
    }
  }
  if (!reader.done()) throw std::runtime_error("A map share from another process holds more sites than its block.");
}

}  // namespace velmora
