/*
 * Picks a named style for a widget from its Qt class and applies it throughout a widget tree. The
 * tree walk visits the descendants at every depth but not the root itself, asks for each one's
 * style name and skips those that get an empty one. Widgets with their own style sheet and the
 * inner parts of compound widgets are ruled out before any class is tested.
 */
#include "velmora/gui/window/input_theme.hpp"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTreeView>

#include "velmora/gui/window/style_catalogue.hpp"

namespace velmora::gui {
namespace {

// The grandparent is checked because a scroll area keeps its content inside a viewport and its
// bars inside containers. A page placed in a scroll area is therefore skipped itself, while the
// widgets on that page are still themed.
bool is_part_of_another_widget(const QWidget& widget) {
  const QWidget* parent = widget.parentWidget();
  return parent != nullptr && (qobject_cast<const QAbstractSpinBox*>(parent) != nullptr ||
                               qobject_cast<const QComboBox*>(parent) != nullptr ||
                               qobject_cast<const QAbstractScrollArea*>(parent) != nullptr ||
                               (parent->parentWidget() != nullptr &&
                                qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) != nullptr));
}

}  // namespace

QString input_theme_style(const QWidget& widget) {
  if (!widget.styleSheet().isEmpty() || is_part_of_another_widget(widget)) return {};
  if (qobject_cast<const QGroupBox*>(&widget)) return "Input.TLabelframe";
  if (qobject_cast<const QLabel*>(&widget)) return "Input.TLabel";
  if (qobject_cast<const QPushButton*>(&widget)) return "Input.TButton";
  if (qobject_cast<const QLineEdit*>(&widget)) return "Input.TEntry";
  if (qobject_cast<const QComboBox*>(&widget)) return "Input.TCombobox";
  if (qobject_cast<const QAbstractSpinBox*>(&widget)) return "Input.TSpinbox";
  if (qobject_cast<const QRadioButton*>(&widget)) return "Input.TRadiobutton";
  if (qobject_cast<const QCheckBox*>(&widget)) return "Input.TCheckbutton";
  if (qobject_cast<const QTreeView*>(&widget)) return "Input.Treeview";
  if (qobject_cast<const QPlainTextEdit*>(&widget) || qobject_cast<const QTextEdit*>(&widget)) return "Input.Text";
  if (qobject_cast<const QListView*>(&widget)) return "Input.Listbox";
  const QMetaObject* kind = widget.metaObject();
  // Compares the exact class, since labels and trees are QFrames too and every widget is a
  // QWidget; a qobject_cast here would match all that fell through the tests above. Other
  // subclasses with their own meta-object get no style.
  if (kind == &QFrame::staticMetaObject || kind == &QWidget::staticMetaObject) return "Input.TFrame";
  return {};
}

void apply_input_theme_to_descendants(QWidget& root) {
  for (QWidget* widget : root.findChildren<QWidget*>()) {
    if (const QString style = input_theme_style(*widget); !style.isEmpty()) apply_named_style(*widget, style);
  }
}

}  // namespace velmora::gui
