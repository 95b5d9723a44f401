#pragma once

#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "velmora/gui/window/velmora_app.hpp"
#include "velmora/gui/window/window_dialogs.hpp"

namespace velmora::test {

// Dialogs that answer at once: errors are recorded, a save dialog returns the path of
// `save_answer` in the folder it was opened in (empty: the user cancelled) and records what it was
// asked, a folder chooser returns `folder_answer`, a question is recorded and answered
// `confirm_answer`.
struct ScriptedDialogs : gui::WindowDialogs {
  struct Error {
    QString title;
    QString message;
  };
  struct SaveRequest {
    QString title;
    QString proposed_path;
    QString filter;
  };

  void show_error(QWidget*, const QString& title, const QString& message) override {
    errors.push_back({title, message});
  }
  QString save_file_name(QWidget*, const QString& title, const QString& proposed_path, const QString& filter) override {
    save_requests.push_back({title, proposed_path, filter});
    if (save_answer.isEmpty()) return {};
    return proposed_path.left(proposed_path.lastIndexOf('/') + 1) + save_answer;
  }
  QString existing_directory(QWidget*, const QString&, const QString&) override { return folder_answer; }
  bool confirm(QWidget*, const QString&, const QString& question) override {
    questions.push_back(question);
    return confirm_answer;
  }

  std::vector<Error> errors;
  std::vector<SaveRequest> save_requests;
  QString save_answer;
  QString folder_answer;
  std::vector<QString> questions;
  bool confirm_answer = false;
};

// Replaces the window's dialogs by scripted ones, which the window owns.
inline ScriptedDialogs& script_dialogs(gui::VelmoraApp& app) {
  auto dialogs = std::make_unique<ScriptedDialogs>();
  ScriptedDialogs& script = *dialogs;
  app.set_dialogs(std::move(dialogs));
  return script;
}

}  // namespace velmora::test
