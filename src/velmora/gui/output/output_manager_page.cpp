#include "velmora/gui/output/output_manager_page.hpp"

#include "velmora/gui/window/velmora_app.hpp"

namespace velmora::gui {

void build_output_manager(VelmoraApp& /*app*/, QWidget& /*frame*/) {}

}  // namespace velmora::gui
