#pragma once

#include <QString>

class QWidget;

namespace velmora::gui {

// The input theme's style for a widget of its kind (labelled frames, frames, labels, buttons,
// entries, choices, spin boxes, radio and check buttons, trees, text areas, lists); empty for a
// widget it leaves alone: one with a style sheet of its own (a plain button drawn in its own
// colours) or a part of another widget (a spin box's entry, a scroll area's bar).
QString input_theme_style(const QWidget& widget);

// Gives every descendant of the root its input theme style.
void apply_input_theme_to_descendants(QWidget& root);

}  // namespace velmora::gui
