/*
 * Wraps a widget in a borderless scroll area that fits it to the visible width.
 */
#include "velmora/gui/sources/scrolling_page.hpp"

#include <QScrollArea>

namespace velmora::gui {

QScrollArea* vertical_scroll_view(QWidget* body, QWidget* parent) {
  auto* view = new QScrollArea(parent);
  view->setFrameShape(QFrame::NoFrame);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Without this the body would keep its own size instead of following the view.
  view->setWidgetResizable(true);
  view->setWidget(body);
  return view;
}

}  // namespace velmora::gui
