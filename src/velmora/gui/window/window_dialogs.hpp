#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace velmora::gui {

// The standard modal dialogs the window opens. Pages ask the window's instance (VelmoraApp::dialogs)
// rather than Qt directly, so that tests can answer them without a modal event loop.
class WindowDialogs {
 public:
  virtual ~WindowDialogs() = default;

  virtual void show_error(QWidget* parent, const QString& title, const QString& message);
  virtual void show_information(QWidget* parent, const QString& title, const QString& message);
  // A yes/no question; true when the user answers yes (No is the default answer).
  virtual bool confirm(QWidget* parent, const QString& title, const QString& question);
  // A file to read; empty when the user cancels. `filter` as Qt's file dialogs read it
  // ("Velmora JSON (*.json);;All files (*)").
  virtual QString open_file_name(QWidget* parent, const QString& caption, const QString& directory,
                                 const QString& filter);
  // A file to write; empty when the user cancels.
  virtual QString save_file_name(QWidget* parent, const QString& caption, const QString& directory,
                                 const QString& filter);
  // An existing folder; empty when the user cancels.
  virtual QString existing_directory(QWidget* parent, const QString& caption, const QString& directory);
  // A number in [minimum, maximum] shown with `decimals` decimals; absent when the user cancels.
  virtual std::optional<double> number(QWidget* parent, const QString& caption, const QString& label, double value,
                                       double minimum, double maximum, int decimals);
};

}  // namespace velmora::gui
