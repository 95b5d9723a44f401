#pragma once

class QWidget;

namespace velmora::gui {

class VelmoraApp;

// Builds the Solution Manager into its manager frame.
void build_solution_manager(VelmoraApp& app, QWidget& frame);

}  // namespace velmora::gui
