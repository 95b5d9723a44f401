#pragma once

#include <QString>

class QWidget;

namespace velmora::gui {

// Gives a widget one of the window's named styles ("Input.TButton", "Solution.Treeview", ...); the
// window's one style sheet draws each name.
void apply_named_style(QWidget& widget, const QString& style_name);

// The style sheet of every named style.
QString style_sheet();

}  // namespace velmora::gui
