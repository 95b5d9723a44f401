#pragma once

#include <map>
#include <string>
#include <vector>

namespace velmora::gui {

// One source of the editors: field key to text, exactly as typed.
using SourceEntry = std::map<std::string, std::string>;

// The window's three source lists; the source-type form variable chooses which becomes the project.
struct SourceStore {
  std::vector<SourceEntry> point;
  std::vector<SourceEntry> fault;
  std::vector<SourceEntry> area;
};

// The lists at start: the STEP 1 point source, one fault and the three example area sources.
SourceStore initial_source_store();

}  // namespace velmora::gui
