#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace velmora::gui {

struct RibbonCommand {
  QString label;
  std::function<void()> command;
};

// A labelled group of ribbon buttons, side by side.
struct RibbonGroup {
  QString title;
  std::vector<RibbonCommand> commands;
};

// A ribbon button's background and icon colour by its label; any other label: #E9F0F6 and navy.
struct RibbonColours {
  QColor background;
  QColor icon;
};
RibbonColours ribbon_colours(const QString& label);

// A ribbon button's width in pixels: max(94, 8 x label length + 26).
int ribbon_button_width(const QString& label);

// The icon kind of a label: lower case, blanks replaced by "_" ("Save As" -> "save_as").
QString ribbon_icon_kind(const QString& label);

// The Input Manager's ribbon: the groups side by side, each button 72 pixels high with its label
// under a 30 x 30 icon drawn by make_ribbon_icon.
QWidget* build_input_ribbon(QWidget& parent, const std::vector<RibbonGroup>& groups);

}  // namespace velmora::gui
