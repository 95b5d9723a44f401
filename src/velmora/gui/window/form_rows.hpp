#pragma once

#include <QString>

class QGridLayout;
class QLabel;
class QWidget;

namespace velmora::gui {

// One row of a page's form: the label in column 0 (west, 10 pixels before the widget) and the
// widget in column 1, stretching east-west; 7 pixels above and below. Returns the label.
QLabel* add_form_row(QGridLayout& grid, int row, const QString& label, QWidget* widget);

}  // namespace velmora::gui
