#include "velmora/gui/sources/source_manager_page.hpp"

#include "velmora/gui/window/velmora_app.hpp"

namespace velmora::gui {

void show_source_manager_page(VelmoraApp& app) { app.begin_input_page("Input Manager — Seismic Sources"); }

}  // namespace velmora::gui
