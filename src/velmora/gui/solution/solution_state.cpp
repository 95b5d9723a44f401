/*
 * Ties the background runs to the window's life: a filter on the window's events stops them on
 * close and then signals, so receivers of the signal find them stopped.
 */
#include "velmora/gui/solution/solution_state.hpp"

#include <QEvent>

#include "velmora/gui/window/velmora_app.hpp"

namespace velmora::gui {

SolutionState::SolutionState(QWidget* window) : QObject(window) { window->installEventFilter(this); }

bool SolutionState::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && event->type() == QEvent::Close) {
    runs.stop_all();
    Q_EMIT window_closing();
  }
  // Returning false passes the event on, so the window still handles its own close.
  return false;
}

SolutionState& solution_state(VelmoraApp& app) {
  if (auto* state = app.findChild<SolutionState*>(QString(), Qt::FindDirectChildrenOnly)) return *state;
  return *new SolutionState(&app);
}

}  // namespace velmora::gui
