#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

#include "velmora/gui/session/session_records.hpp"
#include "velmora/gui/solution/background_runs.hpp"

class QComboBox;
class QGraphicsView;
class QGroupBox;
class QLabel;
class QScrollArea;
class QTextEdit;
class QTimer;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTreeWidget;

namespace velmora::gui {

class VelmoraApp;
class SolutionState;

// The Solution Manager page: the model choice and its parameters, RUN ANALYSIS and Cancel, progress
// and elapsed time, the result table, the two canvases and the details text. MODEL 1 runs on the
// event-loop thread; MODEL 2 on a thread "VelmoraAnalysis" and the maps on one "VelmoraMap". Each
// MODEL 2-4 run takes a new run token, and so does Cancel: a completion whose token is no longer
// current changes nothing. Cancel also raises the run's cancel flag, so the worker stops at its
// next block of work.
class SolutionManager : public QWidget {
  Q_OBJECT

 public:
  SolutionManager(VelmoraApp& app, QWidget* parent);

  // Sets the model choice to "MODEL {model_number}" (and so the controls).
  void select_model(int model_number);
  // Titles, help text, parameter fields and, 20 ms later, the layout of the chosen model.
  void update_model_controls();
  void apply_standard_layout();
  void apply_map_layout();

  // RUN ANALYSIS: MODEL 1, 3 or 4 by the choice, MODEL 2 for any other value.
  void run_solution();
  void run_model1();
  void run_model2();
  void run_map(int model_number);
  void cancel_run();
  void show_solution_summary(const GuiSolutionSummary& summary);
  // The last result of the model in the result frames: its plots, table and details, or empty
  // frames when it has none. A running calculation's frames are left as they are.
  void show_last_result(int model_number);

  int run_token() const { return run_token_; }
  bool is_running() const { return run_started_.has_value(); }

  // The widgets whose state the commands change.
  QPushButton& run_button() { return *run_button_; }
  QPushButton& cancel_button() { return *cancel_button_; }
  QProgressBar& progress_bar() { return *progress_; }
  QLabel& elapsed_label() { return *elapsed_; }
  QLabel& help_label() { return *help_; }
  QComboBox& model_choice() { return *model_choice_; }
  QTreeWidget& results_table() { return *results_table_; }
  QTextEdit& details() { return *details_; }
  QGraphicsView& hazard_canvas() { return *hazard_canvas_; }
  QGraphicsView& return_period_canvas() { return *return_period_canvas_; }

 protected:
  // A canvas that changes size is drawn again at its new size once resizing pauses.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The plots are arranged for the new size: side by side where stacking would push one below.
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build_ribbon(QWidget& page);
  void build_controls(QWidget& page);
  void build_model_bar(QWidget& page);
  void build_results(QWidget& page);

  int begin_run(const QString& status);
  void end_run();
  BackgroundRuns::ProgressView progress_view(int token);
  void tick_elapsed(int token);
  void finish_run(int token, const GuiSolutionSummary* summary, const QString& error);
  void finish_map_run(int token, const GuiHazardMap* map, const QString& title, const QString& error);
  void set_details(const QString& text);
  void clear_result_table();

  VelmoraApp& app_;
  SolutionState& state_;
  int run_token_ = 0;
  std::optional<QElapsedTimer> run_started_;
  BackgroundRuns::CancelFlag current_cancel_;

  QPushButton* run_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* elapsed_ = nullptr;
  QLabel* help_ = nullptr;
  QComboBox* model_choice_ = nullptr;
  QWidget* map_fields_ = nullptr;
  QWidget* model3_fields_ = nullptr;
  QWidget* model4_fields_ = nullptr;
  QGroupBox* results_frame_ = nullptr;
  QTreeWidget* results_table_ = nullptr;
  QSplitter* horizontal_pane_ = nullptr;
  QSplitter* vertical_pane_ = nullptr;
  QGroupBox* top_plot_frame_ = nullptr;
  QGroupBox* bottom_plot_frame_ = nullptr;
  QGraphicsView* hazard_canvas_ = nullptr;
  QGraphicsView* return_period_canvas_ = nullptr;
  QTextEdit* details_ = nullptr;
  QTimer* redraw_timer_ = nullptr;
  QScrollArea* scroll_ = nullptr;
};

// Builds the Solution Manager into its manager frame.
void build_solution_manager(VelmoraApp& app, QWidget& frame);

}  // namespace velmora::gui
