#pragma once

#include <QString>

class QWidget;

namespace velmora::gui {

// The modal dialogs the Solution and Output Managers open. Tests replace them with a scripted
// stand-in, since a real modal dialog would wait for a user.
class UserDialogs {
 public:
  virtual ~UserDialogs() = default;

  // An error dialog titled `title`.
  virtual void show_error(QWidget* parent, const QString& title, const QString& message);
  // A save dialog opened in `directory` proposing `proposed_name` with the ".xlsx" extension and
  // the "Excel Workbook (*.xlsx)" type; empty when cancelled.
  virtual QString save_workbook_path(QWidget* parent, const QString& title, const QString& directory,
                                     const QString& proposed_name);
  // A folder chooser starting at `directory`; empty when cancelled.
  virtual QString choose_folder(QWidget* parent, const QString& title, const QString& directory);
};

}  // namespace velmora::gui
