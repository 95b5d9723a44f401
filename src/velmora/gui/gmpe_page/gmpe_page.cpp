#include "velmora/gui/gmpe_page/gmpe_page.hpp"

#include "velmora/gui/window/velmora_app.hpp"

namespace velmora::gui {

void show_gmpe_page(VelmoraApp& app) { app.begin_input_page("Input Manager — GMPE"); }

}  // namespace velmora::gui
