#pragma once

class QScrollArea;
class QWidget;

namespace velmora::gui {

// A frameless view that scrolls `body` vertically; the body follows the view's width, so a long
// form never makes the window taller than the screen.
QScrollArea* vertical_scroll_view(QWidget* body, QWidget* parent);

}  // namespace velmora::gui
