/*
 * Drives the whole desktop window by mouse clicks, typed keys and form values, then compares the
 * status line, the form, the page widgets and the project file on disk. Each test starts with a
 * new window over an empty temporary home folder, and opening a second window over the same folder
 * plays the part of a restart. Ribbon clicks are followed by a few rounds of event processing, so
 * that a page is complete before its widgets are looked up. Widgets are found by their visible
 * text, so a changed caption breaks these tests as much as changed behaviour does.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <memory>
#include <type_traits>

#include "recording_dialogs.hpp"
#include "screenshots.hpp"
#include "velmora/core/sources/area_source.hpp"
#include "velmora/core/sources/project.hpp"
#include "velmora/gui/window/style_catalogue.hpp"
#include "velmora/gui/window/velmora_app.hpp"

namespace velmora::gui {
namespace {

// A window over a scratch home folder, with dialogs that answer at once.
class InputManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { open_window(); }

  // A repeated call builds the new window before the old one is destroyed, and both use the same
  // home folder. What was only in the old form is lost, while saved files stay. References and
  // widget pointers taken from the old window are invalid afterwards.
  void open_window() {
    window_ = std::make_unique<VelmoraApp>(AppOptions{.home_directory = home_.path()});
    auto dialogs = std::make_unique<test::RecordingDialogs>();
    // The raw pointer must be taken before the move, because the unique_ptr is empty afterwards.
    // The window owns the dialogs from then on, so this pointer lasts only until the window is
    // replaced.
    dialogs_ = dialogs.get();
    window_->set_dialogs(std::move(dialogs));
  }

  // The path is spelled out here instead of being read from the form, so a change of the default
  // location makes the tests fail.
  std::filesystem::path default_project_file() const {
    return QDir(home_.path()).filePath("Documents/Velmora/Projects/Example_Project.json").toStdString();
  }
  // Only builds the path: neither the file nor a folder named in it is created, so a name such as
  // "copies/bridge.json" points into a folder that does not exist yet.
  std::filesystem::path scratch_file(const char* name) const { return QDir(home_.path()).filePath(name).toStdString(); }

  VelmoraApp& window() { return *window_; }
  std::string status() const { return window_->form().status.text(); }

  // Runs the window's idle-time work (page alignment) and deletes the pages it left.
  static void settle() {
    // processEvents() leaves objects passed to deleteLater() alive, so their deletion is requested
    // by hand. One round can post work for the next, which is why the pair runs several times.
    // Without this, a lookup could still find widgets of the previous page.
    for (int i = 0; i < 3; ++i) {
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  // The label must match the whole button text. On a miss, FAIL() leaves only this helper: the
  // calling test carries on with the page it had.
  void press_ribbon(const QString& label) {
    for (QToolButton* button : window_->findChildren<QToolButton*>()) {
      if (button->text() == label) {
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
        // Leaves at once, because handling the click may delete widgets that are still in the list
        // being walked.
        return;
      }
    }
    FAIL() << "no ribbon button " << label.toStdString();
  }

  // Searches at any depth below the widget that holds the content grid, so ribbon buttons and the
  // title bar do not match by accident. The first widget with exactly this text wins. A miss is
  // recorded as a test failure and gives null, which callers that go on to use the pointer must
  // not expect to survive.
  template <typename Widget>
  Widget* page_widget(const QString& text) {
    for (Widget* widget : window_->content_grid()->parentWidget()->template findChildren<Widget*>()) {
      // A group box has a title() and no text(), so the branch must be chosen at compile time; an
      // ordinary if would not compile for either kind of widget.
      if constexpr (std::is_same_v<Widget, QGroupBox>) {
        if (widget->title() == text) return widget;
      } else {
        if (widget->text() == text) return widget;
      }
    }
    ADD_FAILURE() << "no widget " << text.toStdString() << " on the page";
    return nullptr;
  }

  // The entry in the row captioned `caption` of the current page.
  QLineEdit* entry(const QString& caption) {
    QLabel* label = page_widget<QLabel>(caption);
    // The cast is unchecked, so this helper works only for labels whose parent is laid out by a
    // QGridLayout.
    auto* grid = static_cast<QGridLayout*>(label->parentWidget()->layout());
    int row = 0, column = 0, row_span = 0, column_span = 0;
    // The layout reports a position through four output values, of which only the row is used. The
    // field is then taken from column 1 of that row, and the result is null if the widget there is
    // not a line edit.
    grid->getItemPosition(grid->indexOf(label), &row, &column, &row_span, &column_span);
    return qobject_cast<QLineEdit*>(grid->itemAtPosition(row, 1)->widget());
  }

  // Sends real key events, since setText() would not emit textEdited(), which a page may listen
  // to. The old text is selected and deleted first, otherwise the new characters would be added to
  // it.
  void retype(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
  }

  // Declared before the window, so it is destroyed after it: the folder still exists while the
  // window shuts down.
  QTemporaryDir home_;
  std::unique_ptr<VelmoraApp> window_;
  test::RecordingDialogs* dialogs_ = nullptr;
};

// Keeps the order of the project's sources. The cast to a reference throws std::bad_cast for a
// source that is not an area, so a project of the wrong kind fails the test instead of being
// counted wrongly.
std::vector<std::size_t> corner_counts(const Project& project) {
  std::vector<std::size_t> counts;
  for (const ModeledSourcePtr& source : project.sources()) {
    counts.push_back(dynamic_cast<const AreaSource&>(*source).polygon().size());
  }
  return counts;
}

TEST_F(InputManagerTest, StartWritesTheExampleProjectToTheDefaultFile) {
  EXPECT_EQ(status(), "Example Area Sources loaded.");
  const Project project = Project::load_json(default_project_file());
  EXPECT_EQ(project.name(), "Example Project");
  EXPECT_EQ(project.site().name(), "Site 1");
  EXPECT_EQ(project.site().latitude(), 40.4);
  EXPECT_EQ(project.site().longitude(), 30.5);
  EXPECT_EQ(project.site().vs30(), 760.0);
  // The order matters as well as the counts: the third source, checked by its ID below, is the one
  // with four corners.
  EXPECT_EQ(corner_counts(project), (std::vector<std::size_t>{5, 3, 4}));
  EXPECT_EQ(project.sources()[2]->source_id(), "EXAMPLE-S3");
}

TEST_F(InputManagerTest, AProjectSavedAtTheDefaultPathIsOpenedAtTheNextStart) {
  // The point list holds one entry and the area list three, so the single source found in the file
  // at the end also proves that the chosen kind was saved.
  window().form().source_type.set_value("Point");
  window().form().project_name.set_value("Dam Site");
  window().create_project();
  ASSERT_EQ(status(), "Input project created and validated.");

  open_window();
  // The status tells the two kinds of start apart: a start that writes the example project reports
  // "Example Area Sources loaded." instead.
  EXPECT_EQ(status(), "Input validated.");
  EXPECT_EQ(window().form().project_name.text(), "Dam Site");
  EXPECT_EQ(window().form().source_type.text(), "Point");
  const Project kept = Project::load_json(default_project_file());
  EXPECT_EQ(kept.name(), "Dam Site");
  ASSERT_EQ(kept.sources().size(), 1u);
  EXPECT_EQ(kept.sources()[0]->source_id(), "STEP1-POINT-001");
}

// Follows typed text from the page through the form into the file, first with good values and then
// with one that cannot be converted.
TEST_F(InputManagerTest, SaveWritesWhatWasTypedOnTheSitePage) {
  press_ribbon("Site");
  EXPECT_EQ(window().page_title(), "Input Manager — Site");
  retype(entry("Site name"), "Bolu Viaduct");
  retype(entry("Vs30 (m/s)"), "420");
  press_ribbon("Save");
  EXPECT_EQ(status(), "Input project created and validated.");
  const Project saved = Project::load_json(default_project_file());
  EXPECT_EQ(saved.site().name(), "Bolu Viaduct");
  EXPECT_EQ(saved.site().vs30(), 420.0);
  EXPECT_TRUE(dialogs_->errors.isEmpty());

  // "forty" has to be refused before the file is opened for writing. The latitude read back is
  // still 40.4, from the successful save above.
  retype(entry("Latitude"), "forty");
  press_ribbon("Save");
  EXPECT_EQ(status(), "Project creation failed.");
  EXPECT_EQ(dialogs_->errors, QStringList{"Velmora — Input Manager: Site latitude: \"forty\" is not a number."});
  EXPECT_EQ(Project::load_json(default_project_file()).site().latitude(), 40.4) << "the file stays as it was";
}

// The file gets only the list of the selected kind, here one point source. The area and fault
// lists must stay in the window, or switching the kind back would find them empty.
TEST_F(InputManagerTest, SavingAPointProjectKeepsTheOtherListsInMemory) {
  window().form().source_type.set_value("Point");
  window().create_project();
  const Project saved = Project::load_json(default_project_file());
  ASSERT_EQ(saved.sources().size(), 1u);
  EXPECT_EQ(saved.sources()[0]->source_type(), "point");
  EXPECT_EQ(window().sources().area.size(), 3u);
  EXPECT_EQ(window().sources().fault.size(), 1u);
}

TEST_F(InputManagerTest, SaveAsMakesTheChosenPathTheProjectFile) {
  // The folder "copies" is not made by the test, so the save has to create it.
  dialogs_->save_path = QString::fromStdString(scratch_file("copies/bridge.json").string());
  press_ribbon("Save As");
  EXPECT_EQ(window().form().project_file.value(), dialogs_->save_path);
  EXPECT_EQ(status(), "Input project created and validated.");
  EXPECT_EQ(Project::load_json(scratch_file("copies/bridge.json")).sources().size(), 3u);

  // An empty path stands for a cancelled dialog. The project file must then stay the one chosen
  // before, not become empty.
  dialogs_->save_path.clear();
  press_ribbon("Save As");
  EXPECT_EQ(window().form().project_file.value().toStdString(), scratch_file("copies/bridge.json").string())
      << "cancelled";
}

TEST_F(InputManagerTest, OpeningABadFileKeepsTheForm) {
  const std::filesystem::path bad = scratch_file("broken.json");
  QFile file(QString::fromStdString(bad.string()));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The object is never closed, so the text fails as JSON before any project value can be read
  // from it.
  file.write("{\"schema_version\": \"0.3\",");
  file.close();
  // A name that differs from the default shows whether a failed load has already overwritten part
  // of the form.
  window().form().project_name.set_value("Typed Name");
  const QString project_file = window().form().project_file.value();

  dialogs_->open_path = QString::fromStdString(bad.string());
  press_ribbon("Open");
  EXPECT_EQ(status(), "Input validation failed.");
  ASSERT_EQ(dialogs_->errors.size(), 1);
  EXPECT_TRUE(dialogs_->errors[0].startsWith("Velmora — Input Manager: Project file contains invalid JSON"))
      << dialogs_->errors[0].toStdString();
  EXPECT_EQ(window().form().project_name.value(), "Typed Name");
  EXPECT_EQ(window().form().project_file.value(), project_file);
}

TEST_F(InputManagerTest, OpeningAProjectFillsTheForm) {
  window().form().source_type.set_value("Fault");
  window().form().project_name.set_value("Fault Study");
  window().form().site_longitude.set_value("30.25");
  // Saving to another path leaves the default file with the example project, which is why the next
  // window starts with area sources and not with this fault study.
  window().form().project_file.set_value(QString::fromStdString(scratch_file("fault.json").string()));
  window().create_project();
  ASSERT_EQ(status(), "Input project created and validated.");

  open_window();
  ASSERT_EQ(window().form().source_type.text(), "Area");
  // The seeded fault entry would pass for the loaded one, so the list is emptied first. The entry
  // checked below can then only come from the file.
  window().sources().fault.clear();
  dialogs_->open_path = QString::fromStdString(scratch_file("fault.json").string());
  press_ribbon("Open");
  EXPECT_EQ(status(), "Input validated.");
  EXPECT_EQ(window().form().project_name.text(), "Fault Study");
  EXPECT_EQ(window().form().site_longitude.text(), "30.25");
  EXPECT_EQ(window().form().source_type.text(), "Fault");
  EXPECT_EQ(window().form().project_file.value(), dialogs_->open_path);
  ASSERT_EQ(window().sources().fault.size(), 1u);
  // The coordinates went through numbers and back: the seeded text "40.10,30.10;40.40,30.50"
  // returns without its trailing zeros.
  EXPECT_EQ(window().sources().fault[0].at("coordinates"), "40.1,30.1;40.4,30.5");
  EXPECT_EQ(window().page_title(), "Example Project — Project Summary");
  EXPECT_NE(page_widget<QLabel>("Site 1  (40.4, 30.25)"), nullptr);
}

// Two unrelated inputs are broken at once to show that checking goes on after the first issue. The
// heading counts both, and the list gives them one per line in the order of the checks.
TEST_F(InputManagerTest, ValidationReportListsEveryIssue) {
  window().form().site_latitude.set_value("n/a");
  window().form().gmpe_name.set_value("");
  press_ribbon("Validate Input");
  EXPECT_EQ(window().page_title(), "Input Manager — Validation");
  EXPECT_EQ(window().badge(), "NOT READY");
  EXPECT_EQ(status(), "Input validation failed.");
  EXPECT_NE(page_widget<QLabel>("INPUT VALIDATION FAILED — 2 issue(s)"), nullptr);
  const auto* list = window().findChild<QPlainTextEdit*>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->toPlainText(), "• Site latitude, longitude and Vs30 must be numeric.\n• A GMPE must be selected.");
  window().show();
  test::save_screenshot(window(), "input_validation_failed");
}

TEST_F(InputManagerTest, ValidationPassReportsTheProjectAndWritesNothing) {
  // The window wrote this file when it started. With it removed, a file found at the end could
  // only have been written by the validation.
  std::filesystem::remove(default_project_file());
  window().form().gmpe_name.set_value("AkkarCagnan2010");
  // Sets the opposite badge first, so that READY must be the result of this validation and not a
  // leftover from the start.
  window().set_badge("NOT READY");
  press_ribbon("Validate Input");
  EXPECT_EQ(window().badge(), "READY");
  EXPECT_EQ(status(), "Input validation PASS.");
  EXPECT_NE(page_widget<QLabel>("INPUT VALIDATION PASS"), nullptr);
  EXPECT_NE(page_widget<QLabel>("Project: Example Project\nSite: Site 1 (40.40000, 30.50000)\nVs30: 760 m/s\n"
                                "Source type: Area\nNumber of sources: 3\nGMPE: AkkarCagnan2010\n"
                                "Intensity measure: PGA\n\nThe project is structurally ready for Solution Manager."),
            nullptr);
  EXPECT_FALSE(std::filesystem::exists(default_project_file())) << "only Save writes the project file";
  window().show();
  test::save_screenshot(window(), "input_validation_pass");
}

TEST_F(InputManagerTest, ValidationReportsASaveThatFailsAfterTheChecks) {
  // Duplicate source IDs pass every check of the form and fail when the project is built.
  window().sources().area[1]["source_id"] = "EXAMPLE-S1";
  press_ribbon("Validate Input");
  EXPECT_EQ(window().badge(), "NOT READY");
  ASSERT_NE(window().findChild<QPlainTextEdit*>(), nullptr);
  // Only the bullet is compared, because the text behind it comes from building the project and
  // not from the checks of the form.
  EXPECT_TRUE(window().findChild<QPlainTextEdit*>()->toPlainText().startsWith("• "));
  EXPECT_NE(page_widget<QLabel>("INPUT VALIDATION FAILED — 1 issue(s)"), nullptr);
}

TEST_F(InputManagerTest, RunCheckNeedsAModel) {
  // A single space checks that the name is trimmed before it is tested for being empty.
  window().form().gmpe_name.set_value(" ");
  // A plain EXPECT_THROW would not compare the message. If nothing is thrown, the line after the
  // call records the failure.
  try {
    window().validate_before_run();
    ADD_FAILURE() << "accepted a blank model";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "A GMPE must be selected.");
  }
  window().form().gmpe_name.set_value("AkkarCagnan2010");
  // The result is a pair, the project that was built and the configuration of the run, both taken
  // from the same form. It is optional because the user can decline to replace the file.
  const auto checked = window().validate_before_run();
  ASSERT_TRUE(checked.has_value());
  EXPECT_EQ(checked->first.sources().size(), 3u);
  EXPECT_EQ(checked->second.result_name, "pga");
}

// ---- No lost projects --------------------------------------------------------------------------

std::string file_bytes(const std::filesystem::path& path) {
  QFile file(QString::fromStdString(path.string()));
  // The marker keeps a file that cannot be opened apart from an empty one, which gives an empty
  // string.
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("(missing)");
}

TEST_F(InputManagerTest, SourceTabsOnlyShowTheirEditorsAndRunsAskBeforeReplacingTheFile) {
  // Whole contents are compared instead of parsed values, so a change of formatting alone would
  // also show up.
  const std::string before = file_bytes(default_project_file());
  window().resize(1296, 720);
  window().show();
  press_ribbon("Seismic Sources");
  auto* book = window().findChild<QTabWidget*>("SourceNotebook");
  ASSERT_NE(book, nullptr);
  // The click goes to the middle of the first tab as it is laid out on screen, so the window must
  // be shown and the page complete by now.
  QTest::mouseClick(book->tabBar(), Qt::LeftButton, {}, book->tabBar()->tabRect(0).center());
  ASSERT_EQ(book->currentIndex(), 0);
  EXPECT_EQ(window().form().source_type.value(), "Area") << "a tab is only a view";
  window().form().gmpe_name.set_value("AkkarCagnan2010");
  ASSERT_TRUE(window().validate_before_run().has_value());
  EXPECT_EQ(file_bytes(default_project_file()), before) << "an unchanged form rewrites nothing";
  EXPECT_TRUE(dialogs_->questions.isEmpty());

  QTest::mouseClick(page_widget<QPushButton>("Use Point Sources in Project"), Qt::LeftButton);
  EXPECT_EQ(window().form().source_type.value(), "Point");
  EXPECT_EQ(status(), "Point source set activated: 1 source(s).");
  EXPECT_EQ(file_bytes(default_project_file()), before) << "choosing a list writes nothing";
  EXPECT_EQ(window().sources().area.size(), 3u);

  // The form now means one point source while the file holds three areas, so the run asks first.
  // Being refused gives an empty result, not an exception, and the file keeps its bytes.
  EXPECT_FALSE(window().validate_before_run().has_value()) << "the user kept the file";
  ASSERT_EQ(dialogs_->questions.size(), 1);
  EXPECT_EQ(dialogs_->questions[0],
            QString("Velmora — Project file: %1 holds other inputs than the form.\n\nReplace it with the form's "
                    "project before running MODEL 2? Choose No to keep the file as it is.")
                .arg(window().form().project_file.value()));
  EXPECT_EQ(file_bytes(default_project_file()), before);

  // With the same form and the answer yes, the run may proceed, and the file is replaced as part
  // of the check.
  dialogs_->confirm_answer = true;
  ASSERT_TRUE(window().validate_before_run().has_value());
  const Project written = Project::load_json(default_project_file());
  ASSERT_EQ(written.sources().size(), 1u);
  EXPECT_EQ(written.sources()[0]->source_type(), "point");
}

// Loading the example changes the form in either case, and the answer to the question decides only
// whether the saved project is overwritten.
TEST_F(InputManagerTest, TheExampleProjectAsksBeforeReplacingASavedProject) {
  const std::filesystem::path bolu = scratch_file("Bolu_Project.json");
  window().form().project_file.set_value(QString::fromStdString(bolu.string()));
  window().form().source_type.set_value("Fault");
  window().form().project_name.set_value("Bolu");
  window().create_project();
  const std::string saved = file_bytes(bolu);
  ASSERT_NE(saved, "(missing)");

  window().show();
  press_ribbon("Seismic Sources");
  QTest::mouseClick(page_widget<QPushButton>("Load Built-in Example Project"), Qt::LeftButton);
  // These clicks bypass press_ribbon(), so the pending page work has to be run here. The button is
  // looked up again for the second click because its page may have been rebuilt.
  settle();
  EXPECT_EQ(file_bytes(bolu), saved);
  EXPECT_EQ(dialogs_->questions.size(), 1);
  EXPECT_EQ(status(), "Built-in Example Project loaded. It is in the form only: the project file was kept.");
  EXPECT_EQ(window().form().source_type.value(), "Area");

  dialogs_->confirm_answer = true;
  QTest::mouseClick(page_widget<QPushButton>("Load Built-in Example Project"), Qt::LeftButton);
  settle();
  EXPECT_EQ(status(), "Built-in Example Project loaded.");
  EXPECT_EQ(Project::load_json(bolu).sources().size(), 3u);
}

TEST_F(InputManagerTest, TheModelMeasureAndLevelsAreKeptWithTheProject) {
  FormVariables& form = window().form();
  form.logic_tree_enabled = true;
  form.logic_tree_branches = {{"AkkarCagnan2010", 0.6}, {"BooreEtAl2014", 0.4}};
  // The single model equals the second branch and not the first, so a load that filled it from the
  // first branch would be noticed.
  form.gmpe_name.set_value("BooreEtAl2014");
  form.intensity_measure.set_value("SA");
  form.sa_period.set_value("1.0");
  form.intensity_levels.set_value("0.01,0.1,1");
  press_ribbon("Save");
  ASSERT_EQ(status(), "Input project created and validated.");

  // The reference `form` above belongs to the window destroyed here. The lambda below therefore
  // asks window() again each time it is called.
  open_window();  // a restart
  const auto check_restored = [this](const char* when) {
    const FormVariables& restored = window().form();
    EXPECT_TRUE(restored.logic_tree_enabled) << when;
    // The size is asserted because the next lines index the second branch. Inside a lambda the
    // assertion leaves only the lambda, and the test goes on.
    ASSERT_EQ(restored.logic_tree_branches.size(), 2u) << when;
    EXPECT_EQ(restored.logic_tree_branches[1].gmpe_name, "BooreEtAl2014") << when;
    EXPECT_EQ(restored.logic_tree_branches[1].weight, 0.4) << when;
    EXPECT_EQ(restored.gmpe_name.value(), "BooreEtAl2014") << when;
    EXPECT_EQ(restored.intensity_measure.value(), "SA") << when;
    EXPECT_EQ(restored.sa_period.value(), "1.0") << when;
    EXPECT_EQ(restored.intensity_levels.value(), "0.01,0.1,1") << when;
  };
  check_restored("at start");

  // Only these two values are changed, so they are the ones that prove Open restores anything. The
  // others would match even if Open left them alone.
  window().form().logic_tree_enabled = false;
  window().form().intensity_measure.set_value("PGA");
  dialogs_->open_path = QString::fromStdString(default_project_file().string());
  press_ribbon("Open");
  EXPECT_EQ(status(), "Input validated.");
  check_restored("on Open");
}

TEST_F(InputManagerTest, ManagerButtonsShowTheSelectedManager) {
  // Goes through the labels in the outer loop, so the result follows the order written here and
  // not the order in which the window holds its buttons.
  const auto reliefs = [&] {
    QStringList reliefs;
    for (const char* label : {"INPUT MANAGER", "SOLUTION MANAGER", "OUTPUT MANAGER"}) {
      for (QPushButton* button : window().findChildren<QPushButton*>()) {
        if (button->text() == label) reliefs << button->property("relief").toString();
      }
    }
    return reliefs;
  };
  EXPECT_EQ(reliefs(), (QStringList{"sunken", "flat", "flat"}));
  for (QPushButton* button : window().findChildren<QPushButton*>()) {
    if (button->text() == "SOLUTION MANAGER") QTest::mouseClick(button, Qt::LeftButton);
  }
  EXPECT_EQ(window().current_manager(), 1);
  EXPECT_EQ(reliefs(), (QStringList{"flat", "sunken", "flat"}));
  window().select_manager(2);
  EXPECT_EQ(reliefs(), (QStringList{"flat", "flat", "sunken"}));
}

TEST_F(InputManagerTest, AnalysisPageShortensTheLevels) {
  // The default list has 50 levels, so the added word makes 51 pieces. It also shows that a piece
  // that is not a number is kept instead of stopping the shortening.
  window().form().intensity_levels.set_value(window().form().intensity_levels.value() + ",high");
  press_ribbon("Analysis");
  EXPECT_EQ(window().page_title(), "Input Manager — Analysis Definition");
  const QStringList levels = window().form().intensity_levels.value().split(',');
  ASSERT_EQ(levels.size(), 51);
  EXPECT_EQ(levels[0], "0.005");
  EXPECT_EQ(levels[1], "0.00565");
  EXPECT_EQ(levels[49], "2");
  EXPECT_EQ(levels[50], "high");
  EXPECT_EQ(entry("Intensity levels (g)")->text(), window().form().intensity_levels.value());
  // section() gives what follows the decimal point: five characters for "0.00565" and none for
  // "2", so whole numbers pass too.
  for (const QString& level : levels.mid(0, 50)) EXPECT_LE(level.section('.', 1).size(), 6) << level.toStdString();
  window().form().intensity_levels.set_value("0.1,0.2");
  // This button is on the page, not on the ribbon. Its status is the one a save gives, whereas the
  // ribbon's button of the same text reports a validation.
  QTest::mouseClick(page_widget<QPushButton>("Validate Input"), Qt::LeftButton);
  EXPECT_EQ(status(), "Input project created and validated.");
}

TEST_F(InputManagerTest, SummaryShowsTheValuesOfWhenItWasOpened) {
  press_ribbon("New");
  ASSERT_NE(page_widget<QLabel>("760 m/s"), nullptr);
  window().form().site_vs30.set_value("380");
  EXPECT_NE(page_widget<QLabel>("760 m/s"), nullptr);
  // Pressing New again builds the page anew from the form. The changed Vs30 appears, so New does
  // not reset the form to its defaults.
  press_ribbon("New");
  EXPECT_NE(page_widget<QLabel>("380 m/s"), nullptr);
}

TEST_F(InputManagerTest, PagesLineUpWithTheQuickStartButton) {
  // The pictures show the folders as a user's home would hold them, not this machine's scratch folder.
  window().form().project_file.set_value("~/Documents/Velmora/Projects/Example_Project.json");
  window().form().output_directory.set_value("~/Documents/Velmora/Results");
  window().resize(1400, 860);
  window().show();
  settle();
  QToolButton* quick_start = nullptr;
  for (QToolButton* button : window().findChildren<QToolButton*>()) {
    if (button->text() == "Quick Start") quick_start = button;
  }
  ASSERT_NE(quick_start, nullptr);
  // Uses the width and not right(), which Qt defines as one pixel less. Global coordinates are
  // needed because the compared widgets have different parents.
  const auto right_edge = [](QWidget* widget) { return widget->mapToGlobal(QPoint(widget->width(), 0)).x(); };

  press_ribbon("Site");
  settle();
  auto* site = page_widget<QGroupBox>("Project Site");
  EXPECT_EQ(right_edge(site), right_edge(quick_start));
  EXPECT_EQ(right_edge(window().findChild<QLabel*>("badge")), right_edge(quick_start));
  test::save_screenshot(window(), "input_site");

  press_ribbon("Analysis");
  settle();
  EXPECT_EQ(right_edge(page_widget<QGroupBox>("Analysis Definition")), right_edge(quick_start));
  test::save_screenshot(window(), "input_analysis");

  press_ribbon("Quick Start");
  settle();
  EXPECT_EQ(window().page_title(), "Quick Start");
  EXPECT_NE(page_widget<QLabel>("1. Review Site\n2. Define Seismic Sources\n3. Select GMPE\n4. Set Analysis\n"
                                "5. Validate Input\n6. Go to Solution Manager."),
            nullptr);
  test::save_screenshot(window(), "input_quick_start");
}

TEST_F(InputManagerTest, TheInputThemeStylesTheWidgetsOfItsTimeByKind) {
  // These widgets are on the page shown at the start. The style depends on the kind of widget:
  // group box, label, entry and badge each have their own, while plain and ribbon buttons have
  // none.
  EXPECT_EQ(named_style(*page_widget<QGroupBox>("Project")), "Input.TLabelframe");
  EXPECT_EQ(named_style(*page_widget<QLabel>("Project name")), "Input.TLabel");
  EXPECT_EQ(named_style(*entry("Project file")), "Input.TEntry");
  EXPECT_EQ(named_style(*window().findChild<QLabel*>("badge")), "InputTitle.TLabel");
  EXPECT_EQ(named_style(*page_widget<QPushButton>("Save Project")), "") << "a plain button keeps its own colours";
  for (QToolButton* button : window().findChildren<QToolButton*>()) EXPECT_EQ(named_style(*button), "");
  press_ribbon("Site");
  EXPECT_EQ(named_style(*entry("Latitude")), "") << "pages built later keep the default styles";

  QTabWidget notebook;
  notebook.addTab(new QWidget, "Point");
  notebook.addTab(new QWidget, "Fault");
  // The name of a tab style is stored without its ".Tab" ending, and this one also hides the tab
  // bar. Applying another style must bring the bar back, since the same notebook can be restyled.
  apply_named_style(notebook, "HiddenSource.TNotebook.Tab");
  EXPECT_EQ(named_style(notebook), "HiddenSource.TNotebook");
  EXPECT_TRUE(notebook.tabBar()->isHidden());
  apply_named_style(notebook, "LargeSource.TNotebook");
  EXPECT_FALSE(notebook.tabBar()->isHidden());
}

TEST_F(InputManagerTest, OnlyTheLatestAlignmentRequestRuns) {
  window().resize(1400, 860);
  window().show();
  settle();
  QWidget* content = window().content_grid()->parentWidget();
  auto* left = new QLabel("left", content);
  // Without an alignment the label would be stretched over its cell, and its width would say
  // nothing about whether the request had widened it.
  window().content_grid()->addWidget(left, 1, 0, Qt::AlignLeft);
  auto* right = new QLabel("right", content);
  window().content_grid()->addWidget(right, 1, 1, Qt::AlignRight);
  settle();
  // The natural widths are read after the layout has settled; they are the values expected
  // wherever a request must leave its target alone.
  const int left_width = left->width();
  const int right_width = right->width();
  QLabel* badge = window().findChild<QLabel*>("badge");
  auto* title_grid = static_cast<QGridLayout*>(badge->parentWidget()->layout());

  // A request without badge alignment (the GMPE page's) supersedes one made before the window is idle.
  window().schedule_input_alignment(left, true);
  // Both requests are made with no event processing between them, so the first is still waiting
  // when the second arrives. Had the first run as well, the left label would be wider.
  window().schedule_input_alignment(nullptr, false);
  settle();
  EXPECT_EQ(left->width(), left_width);
  EXPECT_GE(title_grid->indexOf(badge), 0) << "the badge is back in its cell";

  // Alone, the request widens its target up to the Quick Start button and takes the badge out of its cell.
  window().schedule_input_alignment(left, true);
  settle();
  EXPECT_GT(left->width(), 320);
  // indexOf() gives -1 for a widget that the layout does not hold.
  EXPECT_LT(title_grid->indexOf(badge), 0);

  // A target that would be 320 pixels wide or less keeps its natural width.
  window().schedule_input_alignment(right, true);
  settle();
  EXPECT_EQ(right->width(), right_width);
}

}  // namespace
}  // namespace velmora::gui
