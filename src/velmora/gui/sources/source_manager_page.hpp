#pragma once

#include <QString>

namespace velmora::gui {

class VelmoraApp;

// The Input Manager's source page: the point, fault and area editors in a notebook (the tab of the
// current source kind selected; choosing a tab changes no setting), and the commands that open the Area Source Manager
// and load the two presets.
void show_source_manager_page(VelmoraApp& app);

}  // namespace velmora::gui
