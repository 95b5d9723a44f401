/*
 * Packs a block's map results into bytes and unpacks them in another process. Site names and
 * coordinates are not sent: a record belongs to a site by its position alone, so both sides must
 * walk the same block and the same number of maps in the same order.
 */
#include "velmora/jobs/map_share.hpp"

#include <stdexcept>

#include "velmora/distributed/byte_stream.hpp"

namespace velmora {
namespace {

constexpr char SITE_VALUE = 'P';
constexpr char SITE_FAILURE = 'F';

}  // namespace

std::string encode_map_share(std::span<const Site> block, std::span<const HazardMap> maps) {
  ByteWriter writer;
  for (const HazardMap& map : maps) {
    auto point = map.points().begin();
    auto failure = map.failures().begin();
    for (const Site& site : block) {
      // Two cursors merge the separate lists back into block order, each advancing only when its
      // site is reached. With sites A, B, C and B failed, the tags are P, F, P.
      if (point != map.points().end() && point->site_name() == site.name()) {
        writer.tag(SITE_VALUE);
        writer.f64((point++)->intensity_level());
      } else if (failure != map.failures().end() && failure->site_name() == site.name()) {
        writer.tag(SITE_FAILURE);
        writer.text((failure++)->message());
      } else {
        throw std::logic_error("A map share does not hold the site \"" + site.name() + "\".");
      }
    }
  }
  return writer.take();
}

void decode_map_share(std::string_view bytes, std::span<const Site> block, std::span<MapSiteResults> maps) {
  ByteReader reader(bytes, "A map share from another process");
  for (MapSiteResults& map : maps) {
    for (const Site& site : block) {
      const char tag = reader.tag();
      if (tag == SITE_VALUE) {
        map.points.emplace_back(site.name(), site.latitude(), site.longitude(), site.vs30(), reader.f64());
      } else if (tag == SITE_FAILURE) {
        map.failures.emplace_back(site.name(), site.latitude(), site.longitude(), std::string(reader.text()));
      } else {
        reader.fail("holds an unknown record.");
      }
    }
  }
  // Bytes left over mean that the sender's block or map count was larger than the one given here.
  if (!reader.done()) reader.fail("holds more sites than its block.");
}

}  // namespace velmora
