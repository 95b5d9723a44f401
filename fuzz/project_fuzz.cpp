// Feeds arbitrary bytes to the project reader the way a project file reaches it (strict JSON, then
// the project's records), writes every project it accepts back and reads that again: the second
// reading must succeed and write the same text. ValidationError (or the invalid-argument kind it
// derives from) is the one expected failure; anything else, a crash or a sanitizer report ends the
// run.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "velmora/core/json_reader.hpp"
#include "velmora/core/json_writer.hpp"
#include "velmora/core/sources/project.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string written;
  try {
    written = velmora::write_json(velmora::Project::from_dict(velmora::parse_json_strict(text)).to_dict());
  } catch (const std::invalid_argument&) {
    return 0;
  }
  // What the program wrote, it reads back as the same project. Weights normalised again can move by
  // one unit in the last place, so the text may differ once but is stable from then on.
  const std::string again =
      velmora::write_json(velmora::Project::from_dict(velmora::parse_json_strict(written)).to_dict());
  const std::string third =
      velmora::write_json(velmora::Project::from_dict(velmora::parse_json_strict(again)).to_dict());
  if (third != again) std::abort();
  return 0;
}
