#pragma once

#include <QString>

class QWidget;

namespace velmora::gui {

// Gives a widget one of the window's named styles ("Input.TButton", "Solution.Treeview",
// "HiddenSource.TNotebook", ...); the window's one style sheet draws each name. A notebook's tab
// styles may be named with or without their ".Tab" suffix; the hidden ones hide a tab widget's
// tab bar. The name is kept in the widget's "velmoraStyle" property.
void apply_named_style(QWidget& widget, const QString& style_name);

// The widget's named style, empty when it has none.
QString named_style(const QWidget& widget);

// The style sheet of every named style, its sizes relative to the application's default font.
QString style_sheet();

// The palettes of the two managers (hexadecimal RGB).
namespace input_palette {
inline constexpr const char* NAVY = "#163A63";
inline constexpr const char* BLUE = "#2468A2";
inline constexpr const char* CYAN = "#DCEEF8";
inline constexpr const char* ICE = "#F4F9FC";
inline constexpr const char* PANEL = "#FFFFFF";
inline constexpr const char* LINE = "#B8D2E3";
inline constexpr const char* INK = "#17324D";
inline constexpr const char* MUTED = "#5E7488";
inline constexpr const char* ACCENT = "#0F8B8D";
inline constexpr const char* ACCENT_HOVER = "#0B7375";
inline constexpr const char* SELECT = "#D9EEF7";
inline constexpr const char* SUCCESS = "#2E7D5B";
inline constexpr const char* MANAGER_INPUT = "#1556B3";
inline constexpr const char* MANAGER_SOLUTION = "#1E9B61";
inline constexpr const char* MANAGER_OUTPUT = "#7441C8";
inline constexpr const char* TURQUOISE = "#54C7CF";
inline constexpr const char* TURQUOISE_HOVER = "#35B8C2";
}  // namespace input_palette

namespace solution_palette {
inline constexpr const char* EMERALD = "#0B6B4F";
inline constexpr const char* GREEN = "#1E9B61";
inline constexpr const char* MINT = "#EAF8F0";
inline constexpr const char* PANEL = "#FFFFFF";
inline constexpr const char* ICE = "#F4FBF7";
inline constexpr const char* LINE = "#B9DEC9";
inline constexpr const char* INK = "#143D31";
inline constexpr const char* MUTED = "#5E746B";
inline constexpr const char* BLUE = "#2B6CB0";
inline constexpr const char* LAVENDER = "#EFE4FF";
inline constexpr const char* GOLD = "#FFF0C7";
inline constexpr const char* CYAN = "#DDF5F7";
inline constexpr const char* PINK = "#FFE3EE";
inline constexpr const char* SOFTGREEN = "#DDF4D8";
inline constexpr const char* SOFTBLUE = "#DDEBFF";
}  // namespace solution_palette

}  // namespace velmora::gui
