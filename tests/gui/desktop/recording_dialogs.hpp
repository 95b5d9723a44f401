#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "velmora/gui/window/window_dialogs.hpp"

namespace velmora::test {

// Dialogs that answer at once: they record every error and information message and question, and
// return the answers set beforehand (empty paths: the user cancels; questions: No).
class RecordingDialogs : public gui::WindowDialogs {
 public:
  QStringList errors;  // "title: message"
  QStringList information;
  QString open_path;
  QString save_path;
  QString directory_path;
  std::optional<double> number_answer;
  QStringList questions;  // "title: question"
  bool confirm_answer = false;

  void show_error(QWidget*, const QString& title, const QString& message) override { errors << title + ": " + message; }
  void show_information(QWidget*, const QString& title, const QString& message) override {
    information << title + ": " + message;
  }
  bool confirm(QWidget*, const QString& title, const QString& question) override {
    questions << title + ": " + question;
    return confirm_answer;
  }
  QString open_file_name(QWidget*, const QString&, const QString&, const QString&) override { return open_path; }
  QString save_file_name(QWidget*, const QString&, const QString&, const QString&) override { return save_path; }
  QString existing_directory(QWidget*, const QString&, const QString&) override { return directory_path; }
  std::optional<double> number(QWidget*, const QString&, const QString&, double, double, double, int) override {
    return number_answer;
  }
};

}  // namespace velmora::test
