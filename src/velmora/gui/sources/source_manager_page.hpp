#pragma once

namespace velmora::gui {

class VelmoraApp;

// The Input Manager's source page: the point, fault and area editors.
void show_source_manager_page(VelmoraApp& app);

}  // namespace velmora::gui
