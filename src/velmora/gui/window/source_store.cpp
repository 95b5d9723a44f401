#include "velmora/gui/window/source_store.hpp"

namespace velmora::gui {

SourceStore initial_source_store() { return {}; }

}  // namespace velmora::gui
