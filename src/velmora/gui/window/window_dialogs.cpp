/*
 * Answers the window's questions with Qt's static modal dialogs, each call blocking until the user
 * closes the dialog. The methods keep no state, and a replacement can override them one by one.
 */
#include "velmora/gui/window/window_dialogs.hpp"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <algorithm>
#include <cmath>

namespace velmora::gui {

void WindowDialogs::show_error(QWidget* parent, const QString& title, const QString& message) {
  QMessageBox::critical(parent, title, message);
}

void WindowDialogs::show_information(QWidget* parent, const QString& title, const QString& message) {
  QMessageBox::information(parent, title, message);
}

bool WindowDialogs::confirm(QWidget* parent, const QString& title, const QString& question) {
  // Only an explicit Yes counts as agreement; another way of closing the box returns false.
  return QMessageBox::question(parent, title, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

QString WindowDialogs::open_file_name(QWidget* parent, const QString& caption, const QString& directory,
                                      const QString& filter) {
  return QFileDialog::getOpenFileName(parent, caption, directory, filter);
}

QString WindowDialogs::save_file_name(QWidget* parent, const QString& caption, const QString& directory,
                                      const QString& filter) {
  return QFileDialog::getSaveFileName(parent, caption, directory, filter);
}

QString WindowDialogs::existing_directory(QWidget* parent, const QString& caption, const QString& directory) {
  return QFileDialog::getExistingDirectory(parent, caption, directory);
}

std::optional<double> WindowDialogs::number(QWidget* parent, const QString& caption, const QString& label, double value,
                                            double minimum, double maximum, int decimals) {
  bool accepted = false;
  // The arrow step is one unit of the last decimal shown, but not below a millionth: 2 decimals
  // step by 0.01, 8 decimals by 0.000001. On cancel Qt returns the initial value, so only the
  // accepted flag tells a cancel from an unchanged number.
  const double chosen = QInputDialog::getDouble(parent, caption, label, value, minimum, maximum, decimals, &accepted,
                                                Qt::WindowFlags(), std::pow(10.0, -std::min(decimals, 6)));
  return accepted ? std::optional<double>(chosen) : std::nullopt;
}

}  // namespace velmora::gui
