#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

#include "velmora/gui/solution/solution_state.hpp"
#include "velmora/gui/solution/user_dialogs.hpp"
#include "velmora/gui/window/velmora_app.hpp"

namespace velmora::test {

// Dialogs that answer at once: errors are recorded, a save dialog returns the path set beforehand
// (empty: the user cancelled) and records what it was asked.
struct ScriptedDialogs : gui::UserDialogs {
  struct Error {
    QString title;
    QString message;
  };
  struct SaveRequest {
    QString title;
    QString directory;
    QString proposed_name;
  };

  void show_error(QWidget*, const QString& title, const QString& message) override {
    errors.push_back({title, message});
  }
  QString save_workbook_path(QWidget*, const QString& title, const QString& directory,
                             const QString& proposed_name) override {
    save_requests.push_back({title, directory, proposed_name});
    return save_answer.isEmpty() ? QString() : directory + "/" + save_answer;
  }
  QString choose_folder(QWidget*, const QString&, const QString&) override { return folder_answer; }

  std::vector<Error> errors;
  std::vector<SaveRequest> save_requests;
  QString save_answer;  // a file name inside the proposed folder
  QString folder_answer;
};

// Replaces the window's dialogs by scripted ones, which the window owns.
inline ScriptedDialogs& script_dialogs(gui::VelmoraApp& app) {
  auto dialogs = std::make_unique<ScriptedDialogs>();
  ScriptedDialogs& script = *dialogs;
  gui::solution_state(app).dialogs = std::move(dialogs);
  return script;
}

}  // namespace velmora::test
