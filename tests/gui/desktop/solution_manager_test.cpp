/*
 * Drives the solution page of a real window and checks what the user would see: status, details,
 * tables, plots and error dialogs. The text helpers and the background runs are tested first
 * without a window, then the page through a fixture with a temporary home folder and scripted
 * dialogs. Runs for MODEL 2, 3 and 4 work on another thread and deliver through the Qt event loop,
 * so a test starts one, checks the running state at once, and waits in the event loop before it
 * reads results. MODEL 1 finishes inside the call and needs no wait.
 */
#include "velmora/gui/solution/solution_manager.hpp"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTreeWidget>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "screenshots.hpp"
#include "scripted_dialogs.hpp"
#include "velmora/gui/solution/background_runs.hpp"
#include "velmora/gui/solution/solution_state.hpp"
#include "velmora/gui/solution/solution_texts.hpp"
#include "velmora/gui/window/velmora_app.hpp"

namespace velmora::gui {
namespace solution_manager_cases {

// Upper limit for the waits on a run. qWaitFor returns as soon as its condition holds, so the ten
// minutes are spent only by a test that fails.
constexpr int RUN_TIMEOUT_MS = 600'000;  // sanitizer builds on a shared machine are slow

// ---- Texts -------------------------------------------------------------------------------------

TEST(SolutionTextsTest, ElapsedTextHasTwoDigitMinutesAndSeconds) {
  // 75 s is 1 min 15 s. 6000 s is 100 min and stays in minutes: there is no hours part, and two
  // digits are a minimum, not a limit.
  const std::vector<std::pair<std::int64_t, QString>> cases{
      {0, "Elapsed: 00:00"}, {9, "Elapsed: 00:09"}, {75, "Elapsed: 01:15"}, {6000, "Elapsed: 100:00"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(elapsed_text(seconds), text) << seconds;
}

TEST(SolutionTextsTest, ModelChoiceTextsAndUnknownChoiceMeansModel2) {
  EXPECT_EQ(solution_model_number("MODEL 3"), 3);
  // The match is case-sensitive, so the lower-case text counts as unknown and falls back to 2.
  EXPECT_EQ(solution_model_number("model 3"), 2);
  EXPECT_EQ(solution_model_texts(1).help_text, "MODEL 1 — GMPE attenuation: PGA vs distance for M5, M6, M7, M8");
  EXPECT_EQ(solution_model_texts(4).bottom_frame_title, "Map Target");
}

// The numbers carry more digits than the texts print, so that a changed precision shows: level
// 0.123456789 is printed as 0.12345679 (8 significant digits) and rate 0.012345678912345 as
// 0.01234567891 (10 digits). The 5000-year result has no intensity, which leads to the N/A cell.
GuiSolutionSummary two_point_summary() {
  return {.project_name = "Example Project",
          .gmpe_name = "Logic Tree: A (0.500) + B (0.500)",
          .intensity_measure = "SA",
          .period_s = 0.2,
          .result_name = "sa",
          .intensity_levels = {0.05, 0.123456789},
          .annual_exceedance_rates = {0.012345678912345, 2.5e-07},
          .return_period_results = {{475.0, 1.0 / 475.0, 0.1234567}, {5000.0, 2e-4, std::nullopt}}};
}

TEST(SolutionTextsTest, SummaryDetailsAndResultRowsUseTheirPrecisions) {
  const GuiSolutionSummary summary = two_point_summary();
  EXPECT_EQ(summary_details_text(summary),
            "Project: Example Project\n"
            "GMPE: Logic Tree: A (0.500) + B (0.500)\n"
            "Intensity measure: SA\n"
            "Period: 0.2 s\n"
            "Hazard points: 2\n"
            "\n"
            "Intensity (g)      Annual exceedance rate\n"
            "0.05              0.01234567891\n"
            "0.12345679        2.5e-07");
  const auto rows = engineering_result_rows(summary);
  ASSERT_EQ(rows.size(), 2u);
  // The rate 1/475 = 0.00210526315… is rounded to eight significant digits and the intensity
  // 0.1234567 to six.
  EXPECT_EQ(rows[0], (std::array<QString, 3>{"475", "0.0021052632", "0.123457"}));
  EXPECT_EQ(rows[1], (std::array<QString, 3>{"5000", "0.0002", "N/A"}));

  GuiSolutionSummary pga = summary;
  // Without a period the line stays and shows a dash. The newlines around the searched text pin
  // the whole line, so nothing may follow the dash.
  pga.period_s.reset();
  EXPECT_TRUE(summary_details_text(pga).contains("\nPeriod: —\n"));
}

// ---- Background runs ---------------------------------------------------------------------------

TEST(BackgroundRunsTest, RunsOnANamedThreadAndCompletesOnTheEventLoop) {
  BackgroundRuns runs;
  QString worker_name;
  const QThread* completion_thread = nullptr;
  std::vector<std::size_t> progress;
  // -1 stands for "not delivered yet". The completion also stores -1 for a null value, so a run
  // that failed makes the wait below time out instead of passing.
  int delivered = -1;
  runs.start("VelmoraMap",
             delivering(
                 [&](const CalculationControl& control) {
                   // Written on the worker thread, and read by the test only after the completion
                   // has arrived, so the two threads do not use the string at the same time.
                   worker_name = QThread::currentThread()->objectName();
                   control.report(1, 2);
                   control.report(2, 2);
                   return 42;
                 },
                 [&](const int* value, const QString& error) {
                   completion_thread = QThread::currentThread();
                   delivered = value != nullptr ? *value : -1;
                   EXPECT_TRUE(error.isEmpty());
                 }),
             [&](std::size_t done, std::size_t) { progress.push_back(done); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return delivered != -1; }, RUN_TIMEOUT_MS));
  EXPECT_EQ(worker_name, "VelmoraMap");
  EXPECT_EQ(completion_thread, QThread::currentThread());
  EXPECT_EQ(delivered, 42);
  // There is no further wait before this check: both progress reports must reach the event loop in
  // order and ahead of the completion.
  EXPECT_EQ(progress, (std::vector<std::size_t>{1, 2}));
  // The count gets a wait of its own, because a delivered value does not prove that the run has
  // already been taken off the count.
  EXPECT_TRUE(QTest::qWaitFor([&] { return runs.running_count() == 0; }, RUN_TIMEOUT_MS));
}

TEST(BackgroundRunsTest, DeliversTheErrorMessage) {
  BackgroundRuns runs;
  QString delivered;
  // The return type is spelled out because the body only throws: it would be deduced as void,
  // while the completion expects a pointer to int. The exception's text must arrive as the error,
  // together with a null value.
  runs.start("VelmoraAnalysis",
             delivering([](const CalculationControl&) -> int { throw std::invalid_argument("Select a GMPE."); },
                        [&](const int* value, const QString& error) {
                          EXPECT_EQ(value, nullptr);
                          delivered = error;
                        }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !delivered.isEmpty(); }, RUN_TIMEOUT_MS));
  EXPECT_EQ(delivered, "Select a GMPE.");
}

TEST(BackgroundRunsTest, StopAllCancelsWaitsAndDropsTheCompletion) {
  BackgroundRuns runs;
  // Atomic because the worker sets it while the test thread polls it.
  std::atomic<bool> started = false;
  bool completed = false;
  runs.start("VelmoraMap", delivering(
                               [&](const CalculationControl& control) {
                                 started = true;
                                 for (;;) {
                                   control.throw_if_cancelled();  // the only way out
                                   std::this_thread::yield();
                                 }
                                 // Never reached, but it gives the lambda its int return type,
                                 // which the completion's const int* has to match.
                                 return 0;
                               },
                               [&](const int*, const QString&) { completed = true; }));
  // Stopping before the work has begun would not show that a busy run is interrupted, so the test
  // first waits until the worker is in its loop.
  ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }, RUN_TIMEOUT_MS));
  runs.stop_all();
  EXPECT_EQ(runs.running_count(), 0u);
  // Runs the event loop for a moment, so that a completion left in the queue would be delivered
  // and caught by the next check. Without this the check would pass whatever stop_all() did with
  // it.
  QTest::qWait(20);
  EXPECT_FALSE(completed);
}

// ---- The page ----------------------------------------------------------------------------------

class SolutionManagerTest : public ::testing::Test {
 protected:
  // Looks the page up by type in the window's child tree. The window must have built it by the end
  // of its constructor, since the tests use it straight away.
  SolutionManager& manager() { return *window_.findChild<SolutionManager*>(); }
  QString details() { return manager().details().toPlainText(); }
  QString status() { return window_.form().status.value(); }
  SolutionState& state() { return solution_state(window_); }

  // The order of these three members matters. The window is given the path of home_, and
  // script_dialogs() needs a finished window. Destruction runs the other way round, so the window
  // is gone before QTemporaryDir removes the folder. The window owns the dialogs; dialogs_ only
  // refers to them, and would dangle if a test replaced them.
  QTemporaryDir home_;
  VelmoraApp window_{{.home_directory = home_.path()}};
  test::ScriptedDialogs& dialogs_ = test::script_dialogs(window_);
};

TEST_F(SolutionManagerTest, StartsIdleOnModel2) {
  EXPECT_TRUE(manager().run_button().isEnabled());
  EXPECT_FALSE(manager().cancel_button().isEnabled());
  EXPECT_EQ(manager().model_choice().currentText(), "MODEL 2");
  EXPECT_EQ(manager().help_label().text(), "MODEL 2 — Site PSHA: annual exceedance vs PGA + PGA vs return period");
  EXPECT_EQ(details(), "Create or load a project in Input Manager, then click Run Analysis.");
  // The token is 0 until a run enters the running state. Later tests rely on this: starting MODEL
  // 2 takes it to 1, cancelling that run to 2, and a refused run leaves it at 0.
  EXPECT_EQ(manager().run_token(), 0);
}

TEST_F(SolutionManagerTest, ModelChoiceSetsTitlesHelpAndParameterFields) {
  struct Case {
    int model;
    QString top_title;
    bool map_fields;
    bool years_field;
    bool return_period_field;
  };
  // MODEL 2 comes last although the page starts on it: by then the map fields have been shown, so
  // the case checks that they are hidden again.
  const std::vector<Case> cases{{1, "GMPE Attenuation Curves", false, false, false},
                                {3, "PGA / SA Hazard Map", true, true, false},
                                {4, "PGA / SA Hazard Map", true, false, true},
                                {2, "Hazard Curve", false, false, false}};
  // Finds a field by its caption and asks whether the label's parent is hidden. isHidden() reads
  // the widget's own flag and so works here, where the window is never shown; isVisible() would be
  // false for all fields. A caption that is not found fails the test instead of passing as a
  // hidden field.
  auto field_shown = [&](const QString& caption) {
    for (QLabel* label : manager().findChildren<QLabel*>()) {
      if (label->text() == caption) return !label->parentWidget()->isHidden();
    }
    ADD_FAILURE() << caption.toStdString();
    return false;
  };
  for (const Case& c : cases) {
    manager().select_model(c.model);
    EXPECT_EQ(manager().model_choice().currentText(), QString("MODEL %1").arg(c.model));
    EXPECT_EQ(manager().help_label().text(), solution_model_texts(c.model).help_text);
    const auto frames = manager().findChildren<QGroupBox*>();
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [&](QGroupBox* frame) {
      return frame->title() == c.top_title;
    })) << c.model;
    EXPECT_EQ(field_shown("Lat min"), c.map_fields) << c.model;
    EXPECT_EQ(field_shown("Years"), c.years_field) << c.model;
    EXPECT_EQ(field_shown("Return period (yr)"), c.return_period_field) << c.model;
  }
}

// At the window's opening size and larger, every map parameter and the title bar's badge lie
// inside the window.
TEST_F(SolutionManagerTest, MapParametersAndTheBadgeFitTheWindowAtEverySize) {
  // The page has to be selected and the window shown, as the checks below use isVisible(), which
  // also depends on the parents.
  window_.select_manager(1);
  window_.show();
  for (const QSize size : {QSize(1296, 720), QSize(1600, 1000), QSize(1920, 1080)}) {
    window_.resize(size);
    for (int model : {3, 4}) {
      manager().select_model(model);
      QTest::qWait(60);  // the layout follows the model choice after a short delay
      // A badge that is not found enters the list as null, which is why the loop below asserts on
      // the pointer before using it.
      std::vector<QWidget*> shown{manager().findChild<QLabel*>("solution_badge")};
      for (QWidget* field : manager().findChildren<QWidget*>()) {
        const bool parameter =
            qobject_cast<QLineEdit*>(field) != nullptr ||
            (qobject_cast<QLabel*>(field) != nullptr && QStringList{"Lat min", "Lat max", "Lon min", "Lon max", "Grid°",
                                                                    "Years", "P(exceed) %", "Return period (yr)"}
                                                            .contains(static_cast<QLabel*>(field)->text()));
        if (parameter && field->isVisible()) shown.push_back(field);
      }
      // MODEL 3 shows seven parameters (four limits, grid, years, probability), each with a label
      // and an edit: 7 × 2 + 1 badge = 15. MODEL 4 has the return period in place of years and
      // probability: 6 × 2 + 1 = 13. The exact count keeps a hidden field from dropping out of the
      // check unnoticed.
      EXPECT_EQ(shown.size(), model == 3 ? 15u : 13u) << model;
      for (QWidget* widget : shown) {
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->isVisible());
        // mapTo() turns the widget's own corner (0, 0) into window coordinates, so that its
        // rectangle can be compared with that of the window.
        const QRect in_window(widget->mapTo(&window_, QPoint(0, 0)), widget->size());
        EXPECT_TRUE(window_.rect().contains(in_window))
            << "MODEL " << model << " at " << size.width() << "x" << size.height() << ": "
            << widget->objectName().toStdString() << " at " << in_window.x() << "," << in_window.y();
      }
    }
    test::save_screenshot(window_,
                          QString("solution_manager_map_parameters_%1x%2").arg(size.width()).arg(size.height()));
  }
}

TEST_F(SolutionManagerTest, Model1RefusesWithoutComputing) {
  struct Case {
    bool logic_tree;
    QString gmpe_name;
    QString message;
  };
  // The first case has a valid GMPE name, so only the logic tree can be the reason for the
  // refusal. An empty message means that the wording is not checked, only that one error is shown.
  const std::vector<Case> cases{
      {true, "AkkarCagnan2010",
       "Multiple-GMPE Logic Tree applies only to PSHA Models 2–4. MODEL 1 remains a single-GMPE attenuation plot."},
      {false, "", "Select a GMPE."},
      {false, "NoSuchModel2099", ""}};
  for (const Case& c : cases) {
    // Cleared in each round, so that the count of one below belongs to this case alone.
    dialogs_.errors.clear();
    window_.form().logic_tree_enabled = c.logic_tree;
    window_.form().gmpe_name.set_value(c.gmpe_name);
    manager().select_model(1);
    manager().run_solution();
    EXPECT_EQ(status(), "MODEL 1 failed.");
    ASSERT_EQ(dialogs_.errors.size(), 1u);
    EXPECT_EQ(dialogs_.errors[0].title, "Velmora — MODEL 1");
    if (!c.message.isEmpty()) {
      EXPECT_EQ(dialogs_.errors[0].message, c.message);
    }
    EXPECT_FALSE(state().model1.has_value());
    EXPECT_FALSE(manager().is_running());
  }
}

TEST_F(SolutionManagerTest, Model1DrawsTheCurvesOnTheEventLoopThread) {
  window_.form().gmpe_name.set_value("AkkarCagnan2010");
  manager().select_model(1);
  // The curves are computed and drawn before this call returns, so the results are read without a
  // wait.
  manager().run_solution();
  EXPECT_TRUE(dialogs_.errors.empty());
  EXPECT_EQ(status(), "MODEL 1 completed successfully.");
  ASSERT_TRUE(state().model1.has_value());
  EXPECT_EQ(state().model1->gmpe_name, "AkkarCagnan2010");
  EXPECT_TRUE(details().startsWith("MODEL 1 — GMPE Attenuation\nGMPE: AkkarCagnan2010\n"));
  EXPECT_FALSE(manager().hazard_canvas().scene()->items().isEmpty());
  EXPECT_EQ(manager().run_token(), 0);  // MODEL 1 never enters the running state
}

// The example project with few levels keeps a sanitizer run short.
class SolutionRunTest : public SolutionManagerTest {
 protected:
  void SetUp() override {
    // Needed by the runs below: the check before a run refuses an empty GMPE name.
    window_.form().gmpe_name.set_value("AkkarCagnan2010");
    window_.form().intensity_levels.set_value("0.05,0.2,0.8");
  }
  // A window of 0.2° by 0.2°, as the number of grid nodes decides how long a map run takes.
  void set_small_map_window() {
    window_.form().map_latitude_min.set_value("40.2");
    window_.form().map_latitude_max.set_value("40.4");
    window_.form().map_longitude_min.set_value("30.4");
    window_.form().map_longitude_max.set_value("30.6");
  }
  // Both conditions are needed: after a cancel the page offers Run again at once, while the worker
  // may still be on its way out. Returns false on a timeout, so callers wrap it in ASSERT_TRUE.
  bool wait_for_idle() {
    return QTest::qWaitFor([&] { return !manager().is_running() && state().runs.running_count() == 0; },
                           RUN_TIMEOUT_MS);
  }
};

TEST_F(SolutionRunTest, Model2RunsInTheBackgroundAndShowsTheSummary) {
  manager().run_solution();
  // The event loop has not run since the start, so even a very fast worker cannot have delivered
  // its result yet. The checks up to the wait therefore see the running state reliably.
  EXPECT_EQ(manager().run_token(), 1);
  EXPECT_FALSE(manager().run_button().isEnabled());
  EXPECT_TRUE(manager().cancel_button().isEnabled());
  EXPECT_EQ(status(), "Running Velmora scientific core…");
  EXPECT_EQ(details(), "Analysis is running in the background. The interface remains responsive.");
  EXPECT_EQ(manager().elapsed_label().text(), "Elapsed: 00:00");
  // Set when the run starts, not when it ends; a run refused by the input check leaves it empty.
  ASSERT_TRUE(state().audit_context.has_value());
  EXPECT_EQ(state().audit_context->model_number, 2);

  ASSERT_TRUE(wait_for_idle());
  EXPECT_TRUE(dialogs_.errors.empty());
  EXPECT_EQ(status(), "Analysis completed successfully.");
  ASSERT_TRUE(state().model2.has_value());
  EXPECT_EQ(*state().model2, *window_.session().last_summary());
  // One row for each return period, so the number does not follow the three intensity levels from
  // SetUp(). Row 14, counted from 0, is the 475-year one.
  EXPECT_EQ(manager().results_table().topLevelItemCount(), 30);
  EXPECT_EQ(manager().results_table().topLevelItem(14)->text(0), "475");
  EXPECT_TRUE(details().startsWith("Project: Example Project\nGMPE: AkkarCagnan2010\nIntensity measure: PGA\n"));
  EXPECT_TRUE(manager().run_button().isEnabled());
  EXPECT_FALSE(manager().cancel_button().isEnabled());
  EXPECT_TRUE(manager().elapsed_label().text().startsWith("Elapsed: "));
  EXPECT_FALSE(manager().hazard_canvas().scene()->items().isEmpty());
  EXPECT_FALSE(manager().return_period_canvas().scene()->items().isEmpty());

  window_.resize(1200, 900);
  window_.select_manager(1);
  window_.show();
  test::save_screenshot(window_, "solution_manager_model2");
}

TEST_F(SolutionRunTest, CancelledModel2ResultIsDroppedAndRunCanStartAgain) {
  manager().run_solution();
  manager().cancel_run();
  // One step for the start and one for the cancel.
  EXPECT_EQ(manager().run_token(), 2);
  EXPECT_EQ(status(), "Run cancelled by user; pending result will be ignored.");
  EXPECT_EQ(manager().elapsed_label().text(), "Cancelled");
  EXPECT_EQ(details(), "Run cancelled. The interface is available for a corrected input and a new analysis.");
  EXPECT_TRUE(manager().run_button().isEnabled());
  EXPECT_FALSE(manager().cancel_button().isEnabled());

  ASSERT_TRUE(wait_for_idle());
  // The worker may have finished with its completion still queued. The extra time lets that
  // arrive, so the checks below show that a late result changes neither the status nor the table.
  QTest::qWait(50);
  EXPECT_EQ(status(), "Run cancelled by user; pending result will be ignored.");
  EXPECT_FALSE(state().model2.has_value());
  EXPECT_EQ(manager().results_table().topLevelItemCount(), 0);
}

TEST_F(SolutionRunTest, Model2InputErrorStopsBeforeAnyWorker) {
  // Takes back the name that SetUp() entered. The refusal must come before the token, the worker
  // and the audit context are touched.
  window_.form().gmpe_name.set_value("");
  window_.select_manager(1);
  manager().run_solution();
  EXPECT_EQ(status(), "Input validation failed.");
  ASSERT_EQ(dialogs_.errors.size(), 1u);
  EXPECT_EQ(dialogs_.errors[0].title, "Velmora — Pre-run validation");
  EXPECT_EQ(dialogs_.errors[0].message, "A GMPE must be selected.");
  EXPECT_EQ(manager().run_token(), 0);
  EXPECT_EQ(state().runs.running_count(), 0u);
  EXPECT_FALSE(state().audit_context.has_value());
}

// A file that cannot be opened gives a fixed text instead of an error, so the before and after
// contents can be compared even if there is no file; a file created or deleted in between shows as
// a difference.
std::string file_bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("(missing)");
}

TEST_F(SolutionRunTest, RunsOverOtherInputsAskBeforeReplacingTheProjectFile) {
  const QString project_file = window_.form().project_file.value();
  const std::string before = file_bytes(project_file);
  window_.form().source_type.set_value("Point");  // the form now holds one point source
  // confirm_answer keeps its default of false, so the question is answered No for each model. The
  // run must then end before it gets a token, with the file unchanged byte for byte.
  for (int model : {2, 3, 4}) {
    manager().select_model(model);
    manager().run_solution();
    EXPECT_EQ(status(), "Run not started: the project file was kept.") << model;
    EXPECT_EQ(manager().run_token(), 0) << model;
    EXPECT_EQ(file_bytes(project_file), before) << model;
  }
  // The questions add up over the loop, one for each model, so index 2 holds the one for MODEL 4.
  ASSERT_EQ(dialogs_.questions.size(), 3u);
  EXPECT_TRUE(dialogs_.questions[2].contains("before running MODEL 4?"));
  EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(SolutionRunTest, ProbabilityMapIsStoredUnderModel3) {
  set_small_map_window();
  manager().select_model(3);
  manager().run_solution();
  EXPECT_EQ(status(), "Running MODEL 3 grid calculations…");
  ASSERT_TRUE(wait_for_idle());
  EXPECT_TRUE(dialogs_.errors.empty());
  EXPECT_EQ(status(), "MODEL 3 completed successfully.");
  ASSERT_TRUE(state().map(3).has_value());
  EXPECT_FALSE(state().map(4).has_value());
  // The field is captioned in percent, while the map stores a fraction: 0.1 means 10 %. Both
  // values come from the form's defaults, as the test sets only the map's limits.
  EXPECT_EQ(state().map(3)->probability, std::optional<double>(0.1));
  EXPECT_EQ(state().map(3)->exposure_years, std::optional<double>(50.0));
}

TEST_F(SolutionRunTest, MapInputErrorIsReportedBeforeAnyWorker) {
  window_.form().map_grid_spacing.set_value("fine");
  manager().select_model(4);
  manager().run_solution();
  EXPECT_EQ(status(), "Map input validation failed.");
  ASSERT_EQ(dialogs_.errors.size(), 1u);
  EXPECT_EQ(dialogs_.errors[0].title, "Velmora — Hazard Map");
  // The message names the field by its caption and quotes the text entered, so the user can tell
  // which input to correct.
  EXPECT_EQ(dialogs_.errors[0].message, "Grid°: \"fine\" is not a number.");
  EXPECT_EQ(state().runs.running_count(), 0u);
}

TEST_F(SolutionRunTest, Model4MapIsDrawnAndShot) {
  set_small_map_window();
  manager().select_model(4);
  manager().run_solution();
  ASSERT_TRUE(wait_for_idle());
  EXPECT_EQ(status(), "MODEL 4 completed successfully.");
  ASSERT_TRUE(state().map(4).has_value());
  EXPECT_EQ(state().map(4)->return_period_years, 100.0);
  EXPECT_EQ(state().audit_context->model_number, 4);
  EXPECT_TRUE(details().startsWith("MODEL 4 — Return-Period Hazard Map — PGA\n"));
  window_.resize(1200, 900);
  window_.select_manager(1);
  window_.show();
  test::save_screenshot(window_, "solution_manager_map");
}

// The scene owns the items. Use the list before the event loop runs again, since a redraw may
// replace them.
std::vector<QGraphicsSimpleTextItem*> texts_on(QGraphicsView& canvas) {
  std::vector<QGraphicsSimpleTextItem*> texts;
  for (QGraphicsItem* item : canvas.scene()->items()) {
    if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item)) texts.push_back(text);
  }
  return texts;
}

// MODEL 2's plots are drawn at the size of their panes, again after every resize, with tick labels
// that do not overlap, axis titles clear of the curve, both plots inside the window and the
// callouts inside the axes.
TEST_F(SolutionRunTest, Model2PlotsFitTheirPanesAtEverySize) {
  // Replaces the three levels of SetUp(), so that the layout is checked on the curve of the
  // default input.
  window_.form().intensity_levels.set_value(default_intensity_levels());
  window_.select_manager(1);
  window_.show();
  // One run serves all three sizes: after each resize the plots have to be drawn again from the
  // stored result.
  manager().run_solution();
  ASSERT_TRUE(wait_for_idle());
  for (const QSize size : {QSize(1296, 720), QSize(1600, 1000), QSize(1920, 1080)}) {
    window_.resize(size);
    QTest::qWait(300);  // the layout settles, then the canvases are drawn again
    for (QGraphicsView* canvas : {&manager().hazard_canvas(), &manager().return_period_canvas()}) {
      const std::string where = std::to_string(size.width()) + "x" + std::to_string(size.height());
      // With the scene as large as the viewport, scene units can be read as pixels of the pane,
      // which the fixed distances below depend on.
      EXPECT_EQ(canvas->scene()->sceneRect().size(), QSizeF(canvas->viewport()->size())) << where;
      const QRect in_window(canvas->mapTo(&window_, QPoint(0, 0)), canvas->size());
      EXPECT_TRUE(window_.rect().contains(in_window)) << where << " below the fold";
      std::vector<QRectF> powers;
      int x_labels = 0;
      for (QGraphicsSimpleTextItem* text : texts_on(*canvas)) {
        // Keeps the texts that begin with 10, the power-of-ten tick labels among them. Each is
        // compared with those collected before it, so a pair is checked once and no label is
        // compared with itself.
        if (!text->text().startsWith("10")) continue;
        const QRectF rect = text->sceneBoundingRect();
        for (const QRectF& other : powers)
          EXPECT_FALSE(rect.intersects(other)) << where << " " << text->text().toStdString();
        powers.push_back(rect);
        // A label that starts in the lowest 60 units belongs to the x axis: in a viewport 400
        // high, that is a top edge below 340. At least two are needed to read a scale from the
        // axis.
        if (rect.top() > canvas->viewport()->height() - 60.0) ++x_labels;
      }
      EXPECT_GE(x_labels, 2) << where;
    }
    QRectF curve;
    for (QGraphicsItem* item : manager().hazard_canvas().scene()->items()) {
      // The curve is recognised by its pen width of 2.0. If the drawing code changes that width,
      // no path matches, the rectangle stays empty and the assertion after the loop fails.
      if (auto* path = dynamic_cast<QGraphicsPathItem*>(item); path != nullptr && path->pen().widthF() == 2.0) {
        curve = path->sceneBoundingRect();
      }
    }
    ASSERT_FALSE(curve.isEmpty());
    for (QGraphicsSimpleTextItem* text : texts_on(manager().hazard_canvas())) {
      if (text->text() == "Annual exceedance rate" || text->text() == "PGA / SA (g)") {
        // Compares with the rectangle around the whole curve, which is stricter than asking that
        // the title does not touch the line itself.
        EXPECT_FALSE(text->sceneBoundingRect().intersects(curve)) << text->text().toStdString();
      }
    }
    for (QGraphicsSimpleTextItem* text : texts_on(manager().return_period_canvas())) {
      if (text->text().contains(" yr — ")) {
        EXPECT_GE(text->sceneBoundingRect().left(), 82.0) << "over the axis";
      }
    }
    test::save_screenshot(window_, QString("solution_manager_model2_%1x%2").arg(size.width()).arg(size.height()));
  }
}

// Each model's frames show that model's own last result; a map run leaves MODEL 2's result.
TEST_F(SolutionRunTest, EachModelShowsItsOwnLastResult) {
  window_.resize(1296, 720);
  window_.select_manager(1);
  window_.show();
  manager().run_solution();
  ASSERT_TRUE(wait_for_idle());
  ASSERT_EQ(manager().results_table().topLevelItemCount(), 30);
  const auto switch_to = [&](int model) {
    manager().select_model(model);
    QTest::qWait(100);  // the frames follow the model choice once the layout has settled
  };

  // Only MODEL 2 has run so far, so the frames of MODEL 3 must be empty and the details must show
  // the opening hint again.
  switch_to(3);
  EXPECT_TRUE(manager().hazard_canvas().scene()->items().isEmpty()) << "MODEL 2's curve is not MODEL 3's map";
  EXPECT_EQ(details(), "Create or load a project in Input Manager, then click Run Analysis.");

  set_small_map_window();
  switch_to(4);
  manager().run_solution();
  ASSERT_TRUE(wait_for_idle());
  EXPECT_TRUE(details().startsWith("MODEL 4 — Return-Period Hazard Map — PGA\nGMPE: AkkarCagnan2010\n"));

  // Going back must bring up the stored result without a new run, although a map has been drawn on
  // the same canvas since.
  switch_to(2);
  EXPECT_EQ(manager().results_table().topLevelItemCount(), 30) << "the map run left MODEL 2's table";
  EXPECT_TRUE(details().startsWith("Project: Example Project\n"));
  EXPECT_FALSE(manager().hazard_canvas().scene()->items().isEmpty());

  switch_to(4);
  EXPECT_TRUE(details().startsWith("MODEL 4 — Return-Period Hazard Map — PGA\n"));
  EXPECT_EQ(manager().results_table().topLevelItemCount(), 0);
  // MODEL 3 has still not run; the map of MODEL 4 must not appear here, even though both models
  // draw hazard maps.
  switch_to(3);
  EXPECT_TRUE(manager().hazard_canvas().scene()->items().isEmpty());
}

TEST_F(SolutionRunTest, ASpectralLogicTreeMapIsNamedAfterItsMeasureAndBranches) {
  set_small_map_window();
  window_.form().intensity_measure.set_value("SA");
  window_.form().sa_period.set_value("1");
  // gmpe_name still holds the single name from SetUp(). With the tree enabled, the GMPE line must
  // list the branches instead, with their weights to three decimals: 0.6 becomes 0.600.
  window_.form().logic_tree_enabled = true;
  window_.form().logic_tree_branches = {{"AkkarCagnan2010", 0.6}, {"BooreEtAl2014", 0.4}};
  window_.select_manager(1);
  window_.show();
  manager().select_model(4);
  manager().run_solution();
  ASSERT_TRUE(wait_for_idle());
  EXPECT_TRUE(dialogs_.errors.empty());
  EXPECT_TRUE(
      details().startsWith("MODEL 4 — Return-Period Hazard Map — SA(1 s)\n"
                           "GMPE: Logic Tree: AkkarCagnan2010 (0.600) + BooreEtAl2014 (0.400)\n"
                           "Intensity measure: SA(1 s)\n"))
      << details().toStdString();
  // The title drawn on the canvas must be the same text as the first line of the details.
  const auto titles = manager().hazard_canvas().scene()->items();
  EXPECT_TRUE(std::any_of(titles.begin(), titles.end(), [](QGraphicsItem* item) {
    auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item);
    return text != nullptr && text->text() == "MODEL 4 — Return-Period Hazard Map — SA(1 s)";
  }));
}

TEST_F(SolutionRunTest, CancelledMapStopsBetweenNodesAndKeepsNoResult) {
  manager().select_model(3);  // the default window: 99 nodes
  manager().run_solution();
  // Waits for the first finished node, so that the cancel falls in the middle of the run: at least
  // 1 of 99 nodes is done. The small map window is not used here, as it could be finished before
  // the cancel.
  ASSERT_TRUE(QTest::qWaitFor([&] { return manager().progress_bar().value() >= 1; }, RUN_TIMEOUT_MS));
  EXPECT_EQ(manager().progress_bar().maximum(), 99);
  manager().cancel_run();
  ASSERT_TRUE(wait_for_idle());
  QTest::qWait(50);
  EXPECT_FALSE(state().map(3).has_value());
  EXPECT_EQ(status(), "Run cancelled by user; pending result will be ignored.");
}

TEST_F(SolutionRunTest, ClosingTheWindowDuringARunStopsAndDropsIt) {
  manager().run_solution();
  window_.show();
  window_.close();
  // Checked without a wait: the worker must have ended by the time close() returns.
  EXPECT_EQ(state().runs.running_count(), 0u);  // cancelled and joined by the close
  QTest::qWait(50);
  // The running text is still there, since the dropped run reports neither success nor a cancel to
  // the page.
  EXPECT_EQ(status(), "Running Velmora scientific core…");
  EXPECT_FALSE(state().model2.has_value());
}

// Does without the fixture because the window has to be destroyed inside the test. The folder is
// declared first and so outlives the window.
TEST(SolutionRunLifetimeTest, DestroyingTheWindowDuringARunIsSafe) {
  QTemporaryDir home;
  auto window = std::make_unique<VelmoraApp>(AppOptions{.home_directory = home.path()});
  test::script_dialogs(*window);
  window->form().gmpe_name.set_value("AkkarCagnan2010");
  window->findChild<SolutionManager*>()->run_solution();
  window.reset();  // the run uses the window's session: it must end first
  // Gives events still queued from the run a chance to be delivered after the window is gone.
  // There is no EXPECT: the test passes if nothing reaches for the destroyed window and crashes.
  QTest::qWait(50);
}

}  // namespace solution_manager_cases
}  // namespace velmora::gui
