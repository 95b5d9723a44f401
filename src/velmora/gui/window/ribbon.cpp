/*
 * Builds a row of titled button groups, each button styled from its label alone. The label is the
 * only key for colours, icon and width, so renaming a button also changes its look.
 * build_input_ribbon passes each command to ribbon_button, which wires the callback to the click.
 * No state is kept here afterwards; Qt's parent-child tree owns the widgets.
 */
#include "velmora/gui/window/ribbon.hpp"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPixmap>
#include <QToolButton>
#include <algorithm>

#include "velmora/gui/window/ribbon_icons.hpp"
#include "velmora/gui/window/style_catalogue.hpp"

namespace velmora::gui {
namespace {

constexpr int BUTTON_HEIGHT = 72;
constexpr int ICON_SIZE = 30;

struct LabelColours {
  const char* label;
  const char* background;
  const char* icon;
};

// Labels match whole and case-sensitively, so an entry must spell the button text exactly;
// otherwise ribbon_colours returns its default pair.
constexpr LabelColours RIBBON_COLOURS[] = {
    {"New", "#CFE3FF", "#174A96"},
    {"Open", "#D9F3D2", "#16812A"},
    {"Save", "#FFF0B8", "#A17200"},
    {"Save As", "#FFDCC5", "#D55A11"},
    {"Site", "#CFF3F4", "#087A83"},
    {"Seismic Sources", "#D9E8FF", "#194FA6"},
    {"GMPE", "#E8D8FF", "#5730A5"},
    {"Analysis", "#FFD9E6", "#A3325A"},
    {"Validate Input", "#FFE1B8", "#C85D08"},
    {"Quick Start", "#D7E8FF", "#174A96"},
};

QToolButton* ribbon_button(QWidget& parent, const RibbonCommand& command) {
  const RibbonColours colours = ribbon_colours(command.label);
  auto* button = new QToolButton(&parent);
  button->setText(command.label);
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  // The image is drawn at make_ribbon_icon's own default side of 30, which equals ICON_SIZE;
  // changing the constant alone does not redraw it larger.
  button->setIcon(QIcon(QPixmap::fromImage(make_ribbon_icon(ribbon_icon_kind(command.label), colours.icon))));
  button->setIconSize(QSize(ICON_SIZE, ICON_SIZE));
  button->setFixedSize(ribbon_button_width(command.label), BUTTON_HEIGHT);
  button->setCursor(Qt::PointingHandCursor);
  // A click leaves the keyboard focus where it was, for example in a field being edited.
  button->setFocusPolicy(Qt::NoFocus);
  button->setStyleSheet(
      QString("QToolButton { background: %1; color: %2; border: 1px outset %3; padding: 5px 6px; "
              "font-size: 9pt; font-weight: bold; }"
              "QToolButton:hover { background: %1; color: %4; }"
              "QToolButton:pressed { border-style: inset; }")
          .arg(colours.background.name(), input_palette::INK, input_palette::LINE, input_palette::NAVY));
  // The lambda holds its own copy of the callback, so the groups may be destroyed once the ribbon
  // is built.
  QObject::connect(button, &QToolButton::clicked, button, [run = command.command] { run(); });
  return button;
}

}  // namespace

RibbonColours ribbon_colours(const QString& label) {
  for (const LabelColours& entry : RIBBON_COLOURS) {
    if (label == entry.label) return {QColor(entry.background), QColor(entry.icon)};
  }
  return {QColor("#E9F0F6"), QColor(input_palette::NAVY)};
}

// The length term wins from nine characters on: "Save" gives 58 and is raised to 94, "Seismic
// Sources" with 15 characters gives 146.
int ribbon_button_width(const QString& label) { return std::max(94, 8 * static_cast<int>(label.size()) + 26); }

QString ribbon_icon_kind(const QString& label) { return label.toLower().replace(' ', '_'); }

QWidget* build_input_ribbon(QWidget& parent, const std::vector<RibbonGroup>& groups) {
  auto* ribbon = new QFrame(&parent);
  auto* row = new QHBoxLayout(ribbon);
  row->setContentsMargins(8, 6, 8, 6);
  row->setSpacing(8);
  for (const RibbonGroup& group : groups) {
    auto* box = new QGroupBox(group.title, ribbon);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(6);
    for (int column = 0; column < static_cast<int>(group.commands.size()); ++column) {
      grid->addWidget(ribbon_button(*box, group.commands[column]), 0, column);
    }
    row->addWidget(box, 0, Qt::AlignLeft);
  }
  // The stretch takes up the spare width, which keeps the groups packed at the left.
  row->addStretch(1);
  return ribbon;
}

}  // namespace velmora::gui
