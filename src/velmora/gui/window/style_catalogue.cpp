#include "velmora/gui/window/style_catalogue.hpp"

#include <QApplication>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

namespace velmora::gui {
namespace {

constexpr const char* STYLE_PROPERTY = "velmoraStyle";

QString normalised(const QString& style_name) {
  return style_name.endsWith(".Tab") ? style_name.chopped(4) : style_name;
}

bool hides_tabs(const QString& style_name) {
  return style_name == "HiddenSource.TNotebook" || style_name == "HiddenOutput.TNotebook" ||
         style_name == "ManagerContent.TNotebook";
}

// A rule for the widgets of one named style; `part` narrows it to a sub-control or child.
QString rule(const QString& style_name, const QString& part, const QString& body) {
  return QString("*[velmoraStyle=\"%1\"]%2 { %3 }\n").arg(style_name, part, body);
}

QString points(double size) { return QString::number(size, 'f', 1) + "pt"; }

}  // namespace

void apply_named_style(QWidget& widget, const QString& style_name) {
  const QString name = normalised(style_name);
  widget.setProperty(STYLE_PROPERTY, name);
  if (auto* notebook = qobject_cast<QTabWidget*>(&widget)) notebook->tabBar()->setVisible(!hides_tabs(name));
  widget.style()->unpolish(&widget);
  widget.style()->polish(&widget);
}

QString named_style(const QWidget& widget) { return widget.property(STYLE_PROPERTY).toString(); }

namespace {

// The colours one manager's styles are drawn in; both managers share the kinds of widget styled.
struct ManagerTheme {
  QString prefix;  // "Input" or "Solution"
  const char* ice;
  const char* panel;
  const char* line;
  const char* ink;
  const char* title;           // labelled-frame titles and button text
  const char* button_active;   // button background when active
  const char* button_pressed;  // ... and when pressed
  const char* selected;        // selected tree rows
  const char* heading;         // tree heading background
};

QString manager_rules(const ManagerTheme& theme) {
  const QString& p = theme.prefix;
  const QString field = QString("background: white; color: %1; border: 1px solid %2;").arg(theme.ink, theme.line);
  QString sheet;
  sheet += rule(p + ".TFrame", "", QString("background: %1;").arg(theme.ice));
  sheet += rule(p + ".TLabel", "", QString("background: %1; color: %2;").arg(theme.ice, theme.ink));
  sheet += rule(p + ".TLabelframe", "",
                QString("background: %1; border: 1px solid %2; margin-top: 14px; padding-top: 6px;")
                    .arg(theme.panel, theme.line));
  sheet += rule(p + ".TLabelframe", "::title",
                QString("subcontrol-origin: margin; left: 8px; padding: 0 3px; background: %1; color: %2; "
                        "font-size: 10pt; font-weight: bold;")
                    .arg(theme.panel, theme.title));
  sheet += rule(p + ".TButton", "",
                QString("color: %1; background: %2; border: 1px solid %3; padding: 6px 10px;")
                    .arg(theme.title, theme.panel, theme.line));
  sheet += rule(p + ".TButton", ":hover", QString("background: %1;").arg(theme.button_active));
  sheet += rule(p + ".TButton", ":pressed", QString("background: %1;").arg(theme.button_pressed));
  sheet += rule(p + ".TEntry", "", field);
  sheet += rule(p + ".TCombobox", "", field);
  sheet += rule(p + ".Treeview", "", QString("background: white; color: %1;").arg(theme.ink));
  sheet += rule(p + ".Treeview", "::item", "height: 25px;");
  sheet += rule(p + ".Treeview", "::item:selected", QString("background: %1; color: white;").arg(theme.selected));
  sheet +=
      rule(p + ".Treeview", " QHeaderView::section",
           QString("background: %1; color: %2; font-size: 9pt; font-weight: bold;").arg(theme.heading, theme.title));
  return sheet;
}

}  // namespace

QString style_sheet() {
  namespace in = input_palette;
  namespace so = solution_palette;
  const double base = QApplication::font().pointSizeF() > 0 ? QApplication::font().pointSizeF() : 9.0;
  const QString large_tab = "font-size: " + points(base + 3) + ";";
  const QString audit_font = "font-size: " + points(base + 4) + "; font-weight: bold;";
  QString sheet;
  sheet += rule("LargeSource.TNotebook", " > QTabBar::tab", large_tab + " padding: 9px 26px;");
  sheet += rule("LargeOutput.TNotebook", " > QTabBar::tab", large_tab + " padding: 9px 30px;");
  sheet += rule("OutputAudit.TButton", "", audit_font + " padding: 10px 16px;");
  sheet += rule("OutputAudit.TCheckbutton", "", audit_font + " padding: 8px 10px;");

  sheet += manager_rules(
      {"Input", in::ICE, in::PANEL, in::LINE, in::INK, in::NAVY, in::SELECT, in::CYAN, in::BLUE, in::CYAN});
  sheet += rule("InputRibbon.TFrame", "", QString("background: %1;").arg(in::CYAN));
  sheet += rule("InputTitle.TFrame", "", QString("background: %1;").arg(in::NAVY));
  sheet += rule(
      "InputTitle.TLabel", "",
      QString("background: %1; color: white; font-size: 12pt; font-weight: bold; padding: 7px 10px;").arg(in::NAVY));
  sheet += rule("InputAccent.TButton", "",
                QString("color: white; background: %1; border: 1px solid %1; padding: 7px 12px; font-size: 9pt; "
                        "font-weight: bold;")
                    .arg(in::ACCENT));
  sheet += rule("InputAccent.TButton", ":hover", QString("background: %1;").arg(in::ACCENT_HOVER));
  sheet += rule("InputAccent.TButton", ":pressed", QString("background: %1;").arg(in::ACCENT_HOVER));
  const QString input_field = QString("background: white; color: %1; border: 1px solid %2;").arg(in::INK, in::LINE);
  sheet += rule("Input.TSpinbox", "", input_field);
  sheet += rule("Input.TRadiobutton", "", QString("background: %1; color: %2;").arg(in::PANEL, in::INK));
  sheet += rule("Input.TCheckbutton", "", QString("background: %1; color: %2;").arg(in::PANEL, in::INK));
  // Plain text areas and list boxes of the input theme.
  sheet += rule("Input.Text", "", input_field);
  sheet += rule("Input.Listbox", "",
                input_field + QString(" selection-background-color: %1; selection-color: white;").arg(in::BLUE));
  sheet += rule("Input.Text", ":focus", QString("border: 1px solid %1;").arg(in::BLUE));
  sheet += rule("Input.Listbox", ":focus", QString("border: 1px solid %1;").arg(in::BLUE));

  sheet += manager_rules(
      {"Solution", so::ICE, so::PANEL, so::LINE, so::INK, so::EMERALD, so::MINT, so::SOFTGREEN, so::GREEN, so::MINT});
  sheet += rule("SolutionRibbon.TFrame", "", "background: #F7FBF8;");
  const QString solution_field = QString("background: white; color: %1; border: 1px solid %2;").arg(so::INK, so::LINE);
  sheet +=
      rule("SolutionModel.TCombobox", "", solution_field + " font-size: 12pt; font-weight: bold; padding: 7px 8px;");
  sheet += rule("SolutionModel.TLabel", "",
                QString("background: %1; color: %2; font-size: 12pt; font-weight: bold;").arg(so::ICE, so::INK));
  return sheet;
}

}  // namespace velmora::gui
