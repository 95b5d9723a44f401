#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

#include "velmora/gmpe/registry.hpp"
#include "velmora/gui/session/session.hpp"
#include "velmora/gui/window/form_variables.hpp"
#include "velmora/gui/window/source_store.hpp"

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

  // The last message of any action, shown at the bottom of the window.
  void set_status(const QString& message);
  // A refusal as the Input Manager's error dialog "Velmora — Input Manager" (and the status line).
  void show_input_error(const QString& message);

  // Managers: 0 input, 1 solution, 2 output.
  void select_manager(int index);

  // The Input Manager's work area: clears the content frame, sets the page title and returns the
  // content frame, whose grid layout the page fills.
  QWidget* begin_input_page(const QString& title);
  QGridLayout* content_grid();
  // Lines the page's right edge (and the badge) up with the Quick Start button once the window is
  // idle; a later request supersedes an earlier one.
  void schedule_input_alignment(QWidget* target, bool align_badge = true);
  // The readiness badge: "READY" at start; set by input validation.
  void set_badge(const QString& text);

  // Input Manager pages.
  void show_project_summary();
  void show_site();
  void show_source_manager();
  void show_gmpe_page();
  void show_analysis_definition();
  void show_message_page(const QString& title, const QString& message);

  // The project store: saving, opening, run configuration and validation.
  Project save_current_source_project();
  void create_project();
  void browse_project();
  bool validate_input_ui();
  std::vector<GmpeBranchChoice> logic_tree_active_branches() const;
  GuiRunConfiguration configuration() const;
  std::pair<Project, GuiRunConfiguration> validate_before_run();

 private:
  AppOptions options_;
  VelmoraGuiSession session_;
  std::unique_ptr<FormVariables> form_;
  SourceStore sources_;
  QStackedWidget* managers_ = nullptr;
  QWidget* content_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* badge_ = nullptr;
  QLabel* status_line_ = nullptr;
};

}  // namespace velmora::gui
