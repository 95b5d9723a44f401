#pragma once

class QWidget;

namespace velmora::gui {

class VelmoraApp;

// Builds the Output Manager into its manager frame.
void build_output_manager(VelmoraApp& app, QWidget& frame);

}  // namespace velmora::gui
