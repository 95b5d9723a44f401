#pragma once

namespace velmora::gui {

class VelmoraApp;

// The Input Manager's GMPE page: the model or the logic tree of the run, and user models.
void show_gmpe_page(VelmoraApp& app);

}  // namespace velmora::gui
