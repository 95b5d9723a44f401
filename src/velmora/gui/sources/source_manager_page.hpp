#pragma once

#include <QString>

namespace velmora::gui {

class VelmoraApp;

// The Input Manager's source page: the point, fault and area editors in a notebook (the tab of the
// current source kind selected), and the commands that open the Area Source Manager and load the
// two presets.
void show_source_manager_page(VelmoraApp& app);

// Selecting a tab makes its kind the source kind: "Point Source" → "Point", "Fault" → "Fault",
// anything else → "Area", which also resets the occurrence model to "gaussian".
void source_tab_changed(VelmoraApp& app, const QString& tab_title);

}  // namespace velmora::gui
