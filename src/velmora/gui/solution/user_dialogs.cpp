/*
 * Opens Qt's modal message and file dialogs; each call returns once the user has answered.
 */
#include "velmora/gui/solution/user_dialogs.hpp"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace velmora::gui {

void UserDialogs::show_error(QWidget* parent, const QString& title, const QString& message) {
  QMessageBox::critical(parent, title, message);
}

QString UserDialogs::save_workbook_path(QWidget* parent, const QString& title, const QString& directory,
                                        const QString& proposed_name) {
  // The path ends in a file name, so Qt opens the folder and fills in that name.
  QFileDialog dialog(parent, title, QDir(directory).filePath(proposed_name), "Excel Workbook (*.xlsx)");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Added when the typed name has no suffix: "run1" comes back as "run1.xlsx".
  dialog.setDefaultSuffix("xlsx");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

QString UserDialogs::choose_folder(QWidget* parent, const QString& title, const QString& directory) {
  return QFileDialog::getExistingDirectory(parent, title, directory);
}

}  // namespace velmora::gui
