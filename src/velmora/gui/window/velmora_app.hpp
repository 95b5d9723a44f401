#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "velmora/gmpe/registry.hpp"
#include "velmora/gui/session/session.hpp"
#include "velmora/gui/window/form_variables.hpp"
#include "velmora/gui/window/source_store.hpp"
#include "velmora/gui/window/window_dialogs.hpp"

class QAbstractButton;
class QFrame;
class QLabel;
class QGridLayout;
class QStackedWidget;

namespace velmora::gui {

// Where the window finds the user's folders; tests point it at a scratch folder.
struct AppOptions {
  QString home_directory;  // empty: the user's home folder
};

// The desktop window: the manager bar, the Input, Solution and Output managers and the status
// line, over one session. Pages of the Input Manager are rebuilt from the form variables each time
// they are shown.
class VelmoraApp : public QWidget {
  Q_OBJECT

 public:
  explicit VelmoraApp(AppOptions options = {}, QWidget* parent = nullptr);
  ~VelmoraApp() override;

  VelmoraGuiSession& session() { return session_; }
  FormVariables& form() { return *form_; }
  SourceStore& sources() { return sources_; }

  // The standard dialogs every page opens (error, information, files, folders, numbers); tests
  // replace them with answers of their own.
  WindowDialogs& dialogs() { return *dialogs_; }
  void set_dialogs(std::unique_ptr<WindowDialogs> dialogs) { dialogs_ = std::move(dialogs); }

  // The last message of any action, shown at the bottom of the window.
  void set_status(const QString& message);
  // A refusal as the Input Manager's error dialog "Velmora — Input Manager" (and the status line).
  void show_input_error(const QString& message);

  // Managers: 0 input, 1 solution, 2 output.
  void select_manager(int index);
  int current_manager() const;

  // The Input Manager's work area: clears the content frame, sets the page title and returns the
  // content frame, whose grid layout the page fills.
  QWidget* begin_input_page(const QString& title);
  QGridLayout* content_grid();
  QString page_title() const;
  // Lines the page's right edge (and the badge) up with the Quick Start button once the window is
  // idle; a later request supersedes an earlier one.
  void schedule_input_alignment(QWidget* target, bool align_badge = true);
  // The readiness badge: "READY" at start; set by input validation.
  void set_badge(const QString& text);
  QString badge() const;

  // Input Manager pages.
  void show_project_summary();
  void show_site();
  void show_source_manager();
  void show_gmpe_page();
  void show_analysis_definition();
  void show_message_page(const QString& title, const QString& message);

  // The project store: saving, opening, run configuration and validation.
  // The form's project written to the project file and kept by the session (throws on failure).
  Project save_current_source_project();
  // The Save command: saves, and reports success on the status line or failure in the error dialog.
  void create_project();
  // "Save As": asks for a path, makes it the project file and saves.
  void save_project_as();
  // The Open command: asks for a project file, then load_project.
  void browse_project();
  // Reads and validates the file and fills the form (project, site and the matching source list)
  // from it. A file that cannot be read or shown is refused with its message; the form keeps its
  // values. Returns whether it was opened.
  bool load_project(const std::filesystem::path& project_file);
  bool validate_input_ui();
  std::vector<GmpeBranchChoice> logic_tree_active_branches() const;
  GuiRunConfiguration configuration() const;
  // The form's project written to the project file only where that loses nothing: a missing file
  // is written, a file holding the same project is left as it is, and a file holding anything else
  // is replaced only when the user agrees to it (the question names `purpose`, "running MODEL 2").
  // Returns the project, or nothing when the user kept the file. Refusals of the form raise.
  std::optional<Project> offer_project_write(const QString& purpose);
  // MODEL 2's check: offers the project write, builds the configuration, requires a GMPE name.
  // Nothing when the user kept a project file that holds other inputs.
  std::optional<std::pair<Project, GuiRunConfiguration>> validate_before_run();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build_interface();
  QWidget* build_manager_bar();
  void build_input_manager(QWidget& tab);
  QWidget* build_ribbon(QWidget& parent);
  QWidget* build_work_area(QWidget& parent);
  void apply_input_theme(QWidget& tab);
  void refresh_manager_buttons();
  void run_input_alignment(quint64 request);
  void apply_startup_example();

  AppOptions options_;
  VelmoraGuiSession session_;
  std::unique_ptr<FormVariables> form_;
  std::unique_ptr<WindowDialogs> dialogs_;
  SourceStore sources_;
  QStackedWidget* managers_ = nullptr;
  std::vector<QAbstractButton*> manager_buttons_;
  QWidget* input_tab_ = nullptr;
  QWidget* ribbon_ = nullptr;
  QFrame* title_bar_ = nullptr;
  QWidget* content_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* badge_ = nullptr;
  QLabel* status_line_ = nullptr;
  QAbstractButton* quick_start_ = nullptr;
  // The last alignment request: its number, target and whether the badge follows.
  quint64 alignment_request_ = 0;
  QPointer<QWidget> alignment_target_;
  bool align_badge_ = true;
};

}  // namespace velmora::gui
