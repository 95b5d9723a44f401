#include "velmora/gui/solution/solution_manager.hpp"

#include "velmora/gui/window/velmora_app.hpp"

namespace velmora::gui {

void build_solution_manager(VelmoraApp& /*app*/, QWidget& /*frame*/) {}

}  // namespace velmora::gui
