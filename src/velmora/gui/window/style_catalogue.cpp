#include "velmora/gui/window/style_catalogue.hpp"

#include <QWidget>

namespace velmora::gui {

void apply_named_style(QWidget& widget, const QString& style_name) { widget.setObjectName(style_name); }

QString style_sheet() { return {}; }

}  // namespace velmora::gui
