/*
 * Turns style names into looks with one generated Qt style sheet, whose rules select widgets by a
 * dynamic property and not by class. apply_named_style stores the name in that property and makes
 * Qt match the rules again, while style_sheet builds the text with one rule call per name and
 * state. The two sides meet only through the name, so a spelling used in one must appear unchanged
 * in the other. A name without a rule, such as "HiddenSource.TNotebook", is still stored and still
 * decides whether a tab bar shows, but draws nothing.
 */
#include "velmora/gui/window/style_catalogue.hpp"

#include <QApplication>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

namespace velmora::gui {
namespace {

// The selector text in rule spells this property name out again, so both must change together or
// no rule matches.
constexpr const char* STYLE_PROPERTY = "velmoraStyle";

// "LargeSource.TNotebook.Tab" becomes "LargeSource.TNotebook", because the sheet keys its tab
// rules on the name without the suffix. Other names pass unchanged.
QString normalised(const QString& style_name) {
  return style_name.endsWith(".Tab") ? style_name.chopped(4) : style_name;
}

// Expects a name already passed through normalised; with ".Tab" still attached none of these
// comparisons would match and the tab bar would stay visible.
bool hides_tabs(const QString& style_name) {
  return style_name == "HiddenSource.TNotebook" || style_name == "HiddenOutput.TNotebook" ||
         style_name == "ManagerContent.TNotebook";
}

// A rule for the widgets of one named style; `part` narrows it to a sub-control or child.
QString rule(const QString& style_name, const QString& part, const QString& body) {
  // The three-argument arg fills the places in one pass, so a percent sign in the body is not
  // taken for a place. For example "Input.TButton", ":hover" and "background: #D9EEF7;" give
  // *[velmoraStyle="Input.TButton"]:hover { background: #D9EEF7; }.
  return QString("*[velmoraStyle=\"%1\"]%2 { %3 }\n").arg(style_name, part, body);
}

// One decimal and a point whatever the locale, as style sheets need: 12 gives "12.0pt".
QString points(double size) { return QString::number(size, 'f', 1) + "pt"; }

}  // namespace

void apply_named_style(QWidget& widget, const QString& style_name) {
  const QString name = normalised(style_name);
  widget.setProperty(STYLE_PROPERTY, name);
  // Visibility is set both ways, so a notebook that moves from a hidden style to another gets its
  // tab bar back.
  if (auto* notebook = qobject_cast<QTabWidget*>(&widget)) notebook->tabBar()->setVisible(!hides_tabs(name));
  // Qt does not match property selectors again when a property changes on a widget already
  // polished. Without this pair a restyled widget could keep its former look.
  widget.style()->unpolish(&widget);
  widget.style()->polish(&widget);
}

// A name given with ".Tab" reads back without it, since the stored form is the normalised one.
QString named_style(const QWidget& widget) { return widget.property(STYLE_PROPERTY).toString(); }

QString style_sheet() {
  namespace in = input_palette;
  namespace so = solution_palette;
  // pointSizeF is -1 for a font sized in pixels, hence the fallback of 9. With it large tabs get
  // 12.0pt and the audit controls 13.0pt; the point sizes written out in the rules further down do
  // not follow the application font.
  const double base = QApplication::font().pointSizeF() > 0 ? QApplication::font().pointSizeF() : 9.0;
  const QString large_tab = "font-size: " + points(base + 3) + ";";
  const QString audit_font = "font-size: " + points(base + 4) + "; font-weight: bold;";
  QString sheet;
  // The name sits on the tab widget while the tabs belong to its child tab bar, so the part starts
  // with a child selector. Its leading space is part of the selector.
  sheet += rule("LargeSource.TNotebook", " > QTabBar::tab", large_tab + " padding: 9px 26px;");
  sheet += rule("LargeOutput.TNotebook", " > QTabBar::tab", large_tab + " padding: 9px 30px;");
  sheet += rule("OutputAudit.TButton", "", audit_font + " padding: 10px 16px;");
  sheet += rule("OutputAudit.TCheckbutton", "", audit_font + " padding: 8px 10px;");

  sheet += rule("Input.TFrame", "", QString("background: %1;").arg(in::ICE));
  sheet += rule("InputRibbon.TFrame", "", QString("background: %1;").arg(in::CYAN));
  sheet += rule("InputTitle.TFrame", "", QString("background: %1;").arg(in::NAVY));
  sheet += rule(
      "InputTitle.TLabel", "",
      QString("background: %1; color: white; font-size: 12pt; font-weight: bold; padding: 7px 10px;").arg(in::NAVY));
  sheet += rule("Input.TLabel", "", QString("background: %1; color: %2;").arg(in::ICE, in::INK));
  sheet += rule(
      "Input.TLabelframe", "",
      QString("background: %1; border: 1px solid %2; margin-top: 14px; padding-top: 6px;").arg(in::PANEL, in::LINE));
  // The title is placed from the margin edge, in the strip that the frame's 14px top margin keeps
  // free above the border.
  sheet += rule("Input.TLabelframe", "::title",
                QString("subcontrol-origin: margin; left: 8px; padding: 0 3px; background: %1; color: %2; "
                        "font-size: 10pt; font-weight: bold;")
                    .arg(in::PANEL, in::NAVY));
  sheet += rule("Input.TButton", "",
                QString("color: %1; background: %2; border: 1px solid %3; padding: 6px 10px;")
                    .arg(in::NAVY, in::PANEL, in::LINE));
  sheet += rule("Input.TButton", ":hover", QString("background: %1;").arg(in::SELECT));
  sheet += rule("Input.TButton", ":pressed", QString("background: %1;").arg(in::CYAN));
  sheet += rule("InputAccent.TButton", "",
                QString("color: white; background: %1; border: 1px solid %1; padding: 7px 12px; font-size: 9pt; "
                        "font-weight: bold;")
                    .arg(in::ACCENT));
  sheet += rule("InputAccent.TButton", ":hover", QString("background: %1;").arg(in::ACCENT_HOVER));
  sheet += rule("InputAccent.TButton", ":pressed", QString("background: %1;").arg(in::ACCENT_HOVER));
  const QString input_field = QString("background: white; color: %1; border: 1px solid %2;").arg(in::INK, in::LINE);
  sheet += rule("Input.TEntry", "", input_field);
  sheet += rule("Input.TCombobox", "", input_field);
  sheet += rule("Input.TSpinbox", "", input_field);
  sheet += rule("Input.TRadiobutton", "", QString("background: %1; color: %2;").arg(in::PANEL, in::INK));
  sheet += rule("Input.TCheckbutton", "", QString("background: %1; color: %2;").arg(in::PANEL, in::INK));
  sheet += rule("Input.Treeview", "", QString("background: white; color: %1;").arg(in::INK));
  sheet += rule("Input.Treeview", "::item", "height: 25px;");
  sheet += rule("Input.Treeview", "::item:selected", QString("background: %1; color: white;").arg(in::BLUE));
  // The header is a child widget of the tree and does not carry the style name, so it is reached
  // as a descendant.
  sheet += rule("Input.Treeview", " QHeaderView::section",
                QString("background: %1; color: %2; font-size: 9pt; font-weight: bold;").arg(in::CYAN, in::NAVY));
  // Plain text areas and list boxes of the input theme.
  sheet +=
      rule("Input.Text", "", QString("background: white; color: %1; border: 1px solid %2;").arg(in::INK, in::LINE));
  sheet += rule("Input.Text", ":focus", QString("border: 1px solid %1;").arg(in::BLUE));
  sheet += rule("Input.Listbox", "",
                QString("background: white; color: %1; border: 1px solid %2; selection-background-color: %3; "
                        "selection-color: white;")
                    .arg(in::INK, in::LINE, in::BLUE));
  sheet += rule("Input.Listbox", ":focus", QString("border: 1px solid %1;").arg(in::BLUE));

  sheet += rule("Solution.TFrame", "", QString("background: %1;").arg(so::ICE));
  sheet += rule("SolutionRibbon.TFrame", "", "background: #F7FBF8;");
  sheet += rule("Solution.TLabel", "", QString("background: %1; color: %2;").arg(so::ICE, so::INK));
  sheet += rule(
      "Solution.TLabelframe", "",
      QString("background: %1; border: 1px solid %2; margin-top: 14px; padding-top: 6px;").arg(so::PANEL, so::LINE));
  sheet += rule("Solution.TLabelframe", "::title",
                QString("subcontrol-origin: margin; left: 8px; padding: 0 3px; background: %1; color: %2; "
                        "font-size: 10pt; font-weight: bold;")
                    .arg(so::PANEL, so::EMERALD));
  sheet += rule("Solution.TButton", "",
                QString("color: %1; background: %2; border: 1px solid %3; padding: 6px 10px;")
                    .arg(so::EMERALD, so::PANEL, so::LINE));
  sheet += rule("Solution.TButton", ":hover", QString("background: %1;").arg(so::MINT));
  sheet += rule("Solution.TButton", ":pressed", QString("background: %1;").arg(so::SOFTGREEN));
  const QString solution_field = QString("background: white; color: %1; border: 1px solid %2;").arg(so::INK, so::LINE);
  sheet += rule("Solution.TEntry", "", solution_field);
  sheet += rule("Solution.TCombobox", "", solution_field);
  // Extends the shared field declarations, which end in a semicolon; that lets further ones be
  // appended directly.
  sheet +=
      rule("SolutionModel.TCombobox", "", solution_field + " font-size: 12pt; font-weight: bold; padding: 7px 8px;");
  sheet += rule("SolutionModel.TLabel", "",
                QString("background: %1; color: %2; font-size: 12pt; font-weight: bold;").arg(so::ICE, so::INK));
  sheet += rule("Solution.Treeview", "", QString("background: white; color: %1;").arg(so::INK));
  sheet += rule("Solution.Treeview", "::item", "height: 25px;");
  sheet += rule("Solution.Treeview", "::item:selected", QString("background: %1; color: white;").arg(so::GREEN));
  sheet += rule("Solution.Treeview", " QHeaderView::section",
                QString("background: %1; color: %2; font-size: 9pt; font-weight: bold;").arg(so::MINT, so::EMERALD));
  return sheet;
}

}  // namespace velmora::gui
