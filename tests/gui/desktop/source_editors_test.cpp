/*
 * Drives the point, fault and area source editors of a real application window by typing, clicking
 * and tabbing, then checks what reached the source lists, the form, the dialogs and the project
 * file. The fixture opens the window on a temporary home directory and replaces its dialogs with a
 * recorder, so error texts can be read and confirmations answered without anyone present. Edits
 * first go to the source lists in memory; the project file is read back separately to see what was
 * written. The area manager tests reuse the fixture, since that window edits the same area list.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "recording_dialogs.hpp"
#include "screenshots.hpp"
#include "velmora/core/sources/area_source.hpp"
#include "velmora/gui/sources/area_source_manager.hpp"
#include "velmora/gui/sources/source_presets.hpp"
#include "velmora/gui/window/velmora_app.hpp"
#include "widget_lookup.hpp"

namespace velmora::gui {
namespace {

using test::button_named;

// Member order matters: the window is built from the path of home, so home is declared first, and
// it is destroyed last, after the window that works in its directory.
class SourceEditorsTest : public ::testing::Test {
 protected:
  SourceEditorsTest() : window({.home_directory = home.path()}) {
    auto recorder = std::make_unique<test::RecordingDialogs>();
    // The plain pointer is taken before ownership moves to the window. It is for reading and
    // setting answers, and is valid as long as the window keeps the recorder.
    dialogs = recorder.get();
    window.set_dialogs(std::move(recorder));
    window.resize(1280, 1000);
    window.show();
    window.show_source_manager();
  }

  // Editors are found by object name, the kind followed by "SourceEditor", with kind given as
  // "Point", "Fault" or "Area". A wrong kind throws instead of returning a null reference.
  QWidget& editor(const char* kind) {
    auto* found = window.findChild<QWidget*>(QString(kind) + "SourceEditor");
    if (found == nullptr) throw std::runtime_error("no editor");
    return *found;
  }
  // The key is the object name of the line edit and must exist, since the result is dereferenced
  // at once. Any widget can be searched, so the area manager window works as well.
  static QLineEdit& field(QWidget& editor, const char* key) { return *editor.findChild<QLineEdit*>(key); }
  // Typing sends key events, so the field also emits textEdited, which setText would not. The old
  // text is cleared first because keys are inserted at the cursor.
  static void retype(QLineEdit& field, const QString& text) {
    field.clear();
    QTest::keyClicks(&field, text);
  }
  // The current page must be a scroll area.
  static void page_to_top(QTabWidget& book) {
    qobject_cast<QScrollArea*>(book.currentWidget())->verticalScrollBar()->setValue(0);
  }
  // Reads the file named in the form at this moment, so it shows what was saved and not what the
  // editors hold.
  Project saved_project() { return Project::load_json(window.form().project_file.text()); }

  QTemporaryDir home;
  VelmoraApp window;
  test::RecordingDialogs* dialogs = nullptr;
};

TEST_F(SourceEditorsTest, PointCountAppliesTemplatesAndTheChoiceLoadsEachEntry) {
  QWidget& points = editor("Point");
  EXPECT_EQ(field(points, "name").text(), "STEP 1 Point Source");
  // Setting the number alone is not the step under test; the list is expected to follow once Apply
  // is clicked.
  points.findChild<QSpinBox*>("count")->setValue(3);
  button_named(points, "Apply").click();
  ASSERT_EQ(window.sources().point.size(), 3U);
  auto* index = points.findChild<QComboBox*>("index");
  EXPECT_EQ(index->count(), 3);
  EXPECT_EQ(index->currentText(), "1");

  index->setCurrentIndex(2);
  // Qt emits activated for a choice made by the user, not for setCurrentIndex, so the signal is
  // sent by hand to make the editor load the entry.
  Q_EMIT index->activated(2);
  EXPECT_EQ(field(points, "name").text(), "Point Source 3");
  EXPECT_EQ(field(points, "source_id").text(), "POINT-003");

  // The surrounding spaces must be gone after saving. The entry has list index 2, while the status
  // message counts from 1 and says 3.
  retype(field(points, "mmax"), "  7.5 ");
  button_named(points, "Save Current Point Source").click();
  EXPECT_EQ(window.sources().point[2].at("mmax"), "7.5");
  EXPECT_EQ(window.form().status.value(), "Point source 3 saved.");

  // The third entry was being edited, so lowering the count also removes the current one, and the
  // chooser must shrink with the list.
  points.findChild<QSpinBox*>("count")->setValue(1);
  button_named(points, "Apply").click();
  EXPECT_EQ(window.sources().point.size(), 1U);
  EXPECT_EQ(index->count(), 1);
}

TEST_F(SourceEditorsTest, CountMismatchIsRefusedAndTheEntryKept) {
  QWidget& faults = editor("Fault");
  // A copy, so that the comparison after the refused save is with the old content.
  const SourceEntry before = window.sources().fault[0];
  retype(field(faults, "vertex_count"), "3");
  button_named(faults, "Save Current Fault").click();
  EXPECT_EQ(window.sources().fault[0], before);
  // Stops the test here if no error was recorded, as back() on an empty list is not allowed.
  ASSERT_FALSE(dialogs->errors.empty());
  EXPECT_EQ(dialogs->errors.back(),
            "Velmora — Input Manager: Fault source 1: vertex count is 3, but 2 coordinates were entered.");

  QWidget& areas = editor("Area");
  retype(field(areas, "corner_count"), "4");
  button_named(areas, "Save Current Area Source").click();
  EXPECT_EQ(dialogs->errors.back(),
            "Velmora — Input Manager: Area source 1: corner count is 4, but 5 coordinates were entered.");
  // The refused count must not be stored either: the example entry declared none and still has
  // none.
  EXPECT_FALSE(window.sources().area[0].contains("corner_count"));
}

TEST_F(SourceEditorsTest, AreaCoordinatesTypedPerLineAreStoredAsOneList) {
  QWidget& areas = editor("Area");
  EXPECT_EQ(field(areas, "corner_count").text(), "5");  // counted: the examples declare none
  // The last line break must not add a fourth, empty coordinate: three lines become three pairs
  // joined by semicolons.
  areas.findChild<QPlainTextEdit*>("coordinates")->setPlainText("40.0,30.0\n40.2,30.0\n40.1,30.2\n");
  // The field still shows 5 from the example, and saving three coordinates with it would be
  // refused.
  retype(field(areas, "corner_count"), "3");
  button_named(areas, "Save Current Area Source").click();
  EXPECT_EQ(window.sources().area[0].at("coordinates"), "40.0,30.0;40.2,30.0;40.1,30.2");
  EXPECT_EQ(window.sources().area[0].at("corner_count"), "3");
  EXPECT_EQ(window.form().status.value(), "Area source 1 saved.");
}

TEST_F(SourceEditorsTest, UseAreaSourcesResetsGaussianAndLeavesTheFileToSave) {
  const Project before = saved_project();
  // Both values are set away from the expected result first, so the checks below can pass only if
  // the button changes them.
  window.form().occurrence_model.set_value("uniform");
  window.form().source_type.set_value("Point");
  button_named(editor("Area"), "Use Area Sources in Project").click();
  EXPECT_EQ(window.form().source_type.value(), "Area");
  EXPECT_EQ(window.form().occurrence_model.value(), "gaussian");
  EXPECT_EQ(window.form().status.value(), "Area source set activated: 3 source(s).");

  button_named(editor("Point"), "Use Point Sources in Project").click();
  EXPECT_EQ(window.form().status.value(), "Point source set activated: 1 source(s).");
  EXPECT_EQ(saved_project().to_dict(), before.to_dict()) << "Save writes the project file, not the choice";

  // Written straight into the list, past the editor, so the fault is met when the sources are put
  // to use and not when they are saved.
  window.sources().point[0]["mmax"] = "4.0";
  button_named(editor("Point"), "Use Point Sources in Project").click();
  ASSERT_FALSE(dialogs->errors.empty());
  EXPECT_EQ(dialogs->errors.back(),
            "Velmora — Input Manager: Point source 1 (STEP 1 Point Source): Maximum magnitude "
            "must be greater than minimum magnitude.");
  EXPECT_EQ(window.form().source_type.value(), "Point") << "the kind chosen before stays";
}

TEST_F(SourceEditorsTest, TabsShowTheirEditorWithoutChangingTheSourceKind) {
  auto* book = window.findChild<QTabWidget*>("SourceNotebook");
  // The tabs go Point, Fault, Area, so index 2 matches the example's area sources.
  EXPECT_EQ(book->currentIndex(), 2) << "the project's kind is shown first";
  for (int index : {0, 1}) {
    book->setCurrentIndex(index);
    // Looking at another editor is not a choice of kind; that takes the "Use … Sources in Project"
    // button.
    EXPECT_EQ(window.form().source_type.value(), "Area");
  }
  QApplication::processEvents();  // pages added to a shown window appear once events run
  test::save_screenshot(window, "source_editors");
}

TEST_F(SourceEditorsTest, PresetsRefillTheListsAndSaveTheProject) {
  dialogs->confirm_answer = true;  // the presets replace the example project file
  // The list is emptied and the levels are changed so that the preset has something to restore.
  // The saved project must then hold its one source.
  window.sources().point.clear();
  window.form().intensity_levels.set_value("0.1,0.2");
  apply_step1_point_preset(window, true);
  EXPECT_EQ(window.form().status.value(), "STEP 1 point-source validation case loaded.");
  EXPECT_EQ(window.form().source_type.value(), "Point");
  EXPECT_TRUE(window.form().intensity_levels.value().startsWith("0.005,0.00565032292905,"));
  Project project = saved_project();
  EXPECT_EQ(project.site().name(), "Site 1");
  ASSERT_EQ(project.sources().size(), 1U);

  // A blank name must not survive: the preset fills in "Example Project", which is then read back
  // from the file.
  window.form().project_name.set_value(" ");
  apply_builtin_area_preset(window, true);
  EXPECT_EQ(window.form().status.value(), "Built-in Example Project loaded.");
  project = saved_project();
  EXPECT_EQ(project.name(), "Example Project");
  EXPECT_EQ(project.site().name(), "Point A");
  EXPECT_EQ(project.site().latitude(), 40.40);
  EXPECT_EQ(project.sources().size(), 3U);

  // The text is not a number, so the preset has to replace it without needing to read it as a
  // latitude first.
  window.form().site_latitude.set_value("north");
  apply_builtin_area_preset(window, false);
  EXPECT_EQ(window.form().site_latitude.value(), "40.40");
  // A plain file stands where the path needs a directory, so project.json cannot be created below
  // it and the save fails.
  QFile blocker(home.filePath("blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  window.form().project_file.set_value(home.filePath("blocker/project.json"));
  apply_step1_point_preset(window, true);
  // Just the start is compared, because the reason that follows can differ between systems.
  EXPECT_TRUE(window.form().status.value().startsWith("STEP 1 point-source preset could not be saved: "));
}

// Every field and button of each editor can be scrolled into view, inside the window, at the
// window's opening size and larger; Tab moves through them and the page follows the focus.
TEST_F(SourceEditorsTest, EveryFieldAndButtonIsReachableAtEverySize) {
  auto* book = window.findChild<QTabWidget*>("SourceNotebook");
  // On a real X server keyboard focus needs the active window.
  window.activateWindow();
  (void)QTest::qWaitForWindowActive(&window);
  for (const QSize size : {QSize(1296, 720), QSize(1600, 1000), QSize(1920, 1080)}) {
    window.resize(size);
    QApplication::processEvents();
    // A window manager may refuse a size; the checks below would then be reported under the wrong
    // one.
    ASSERT_EQ(window.size(), size);
    for (int tab = 0; tab < book->count(); ++tab) {
      book->setCurrentIndex(tab);
      QApplication::processEvents();
      auto* page = qobject_cast<QScrollArea*>(book->widget(tab));
      ASSERT_NE(page, nullptr);
      const QRect window_rect = window.rect();
      for (QWidget* control : page->widget()->findChildren<QWidget*>()) {
        // The search also returns labels, containers and inner parts of controls, so hidden
        // widgets and those that take no input are skipped.
        if (!control->isVisibleTo(page) ||
            !(qobject_cast<QLineEdit*>(control) || qobject_cast<QPlainTextEdit*>(control) ||
              qobject_cast<QAbstractButton*>(control) || qobject_cast<QComboBox*>(control) ||
              qobject_cast<QSpinBox*>(control))) {
          continue;
        }
        const QPoint centre = control->mapTo(page->widget(), control->rect().center());
        // The margins are half the control's size plus 1 px, so the whole control is scrolled into
        // view and not just its centre. A control of 200 × 30 gets margins of 101 and 16.
        page->ensureVisible(centre.x(), centre.y(), control->width() / 2 + 1, control->height() / 2 + 1);
        const QRect in_view(control->mapTo(page->viewport(), QPoint(0, 0)), control->size());
        // Lying inside the viewport is not enough if the viewport itself reaches past the window,
        // so the position is checked against both.
        const QRect in_window(control->mapTo(&window, QPoint(0, 0)), control->size());
        const std::string where = book->tabText(tab).toStdString() + " " + control->objectName().toStdString() +
                                  " at " + std::to_string(size.width()) + "x" + std::to_string(size.height());
        EXPECT_TRUE(page->viewport()->rect().contains(in_view)) << where;
        EXPECT_TRUE(window_rect.contains(in_window)) << where;
      }
      // Tab from the first field to the "Use … in Project" button scrolls it into view.
      QAbstractButton& use = button_named(*page, QString("Use %1 Sources in Project")
                                                     .arg(tab == 0   ? "Point"
                                                          : tab == 1 ? "Fault"
                                                                     : "Area"));
      // Back to the top, so that the button can be in view at the end only because the page
      // followed the focus.
      page->verticalScrollBar()->setValue(0);
      page->widget()->findChild<QLineEdit*>("name")->setFocus();
      ASSERT_NE(QApplication::focusWidget(), nullptr) << tab;
      // The limit ends the loop if the button is not in the tab order. A coordinates box that took
      // Tab as text would hold the focus, and the check after the loop would fail.
      for (int step = 0; step < 40 && QApplication::focusWidget() != &use; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      }
      ASSERT_EQ(QApplication::focusWidget(), &use) << tab;
      EXPECT_TRUE(page->viewport()->rect().contains(QRect(use.mapTo(page->viewport(), QPoint(0, 0)), use.size())))
          << tab;
    }
    book->setCurrentIndex(2);
    // Tabbing left the page scrolled down; the screenshot should show it from the top.
    page_to_top(*book);
    QApplication::processEvents();
    test::save_screenshot(window, QString("source_editors_%1x%2").arg(size.width()).arg(size.height()));
  }
}

// Adds nothing to the fixture; it gives the tests of the manager window their own group name.
class AreaSourceManagerTest : public SourceEditorsTest {};

TEST_F(AreaSourceManagerTest, OpensOnceEditsTheAreaListAndCreatesTheProject) {
  AreaSourceManager& manager = open_area_source_manager(window);
  // A second request must return the window that is already open, so two managers do not edit one
  // list.
  EXPECT_EQ(&open_area_source_manager(window), &manager);
  EXPECT_EQ(manager.windowTitle(), "Velmora — Area Source Manager");
  EXPECT_EQ(field(manager, "name").text(), "Example Area Source 1");
  EXPECT_EQ(field(manager, "corner_count").text(), "5");

  manager.findChild<QSpinBox*>("count")->setValue(4);
  button_named(manager, "Apply Source Count").click();
  ASSERT_EQ(window.sources().area.size(), 4U);
  // The example has three area sources, so the fourth comes from the template, a triangle of three
  // corners.
  EXPECT_EQ(window.sources().area[3].at("coordinates"), "40.0,30.0;40.1,30.2;39.9,30.2");

  manager.findChild<QPlainTextEdit*>("coordinates")->setPlainText("41.0,30.0\n41.2,30.0\n41.1,30.3");
  retype(field(manager, "name"), "Edited Source ");
  retype(field(manager, "corner_count"), "3");
  // No save button is clicked before this: creating the project must first store the entry being
  // edited, with the name trimmed and the lines joined.
  button_named(manager, "Create / Validate Area Project").click();
  EXPECT_EQ(window.sources().area[0].at("coordinates"), "41.0,30.0;41.2,30.0;41.1,30.3");
  EXPECT_EQ(window.sources().area[0].at("name"), "Edited Source");
  EXPECT_EQ(dialogs->information, QStringList{"Velmora — Area Source Manager: Project validated successfully.\n\n"
                                              "Sources: 4\nNow select a GMPE in Input Manager and run the analysis."});
  EXPECT_EQ(window.form().status.value(), "Multi-area-source project created and validated.");
  EXPECT_EQ(saved_project().sources().size(), 4U);
  QApplication::processEvents();  // pages added to a shown window appear once events run
  test::save_screenshot(manager, "area_source_manager");
}

TEST_F(AreaSourceManagerTest, FailedProjectIsReportedOverTheManagerAndReloadRestoresTheExample) {
  AreaSourceManager& manager = open_area_source_manager(window);
  // A minimum magnitude of 8.0 makes the project fail validation. The error must carry the
  // manager's title, not the one of the input manager.
  retype(field(manager, "mmin"), "8.0");
  button_named(manager, "Create / Validate Area Project").click();
  ASSERT_EQ(dialogs->errors.size(), 1);
  EXPECT_TRUE(dialogs->errors.front().startsWith("Velmora — Area Source Manager: "))
      << dialogs->errors.front().toStdString();
  EXPECT_EQ(window.sources().area[0].at("mmin"), "8.0");  // the save before the failure stays

  window.form().site_name.set_value("Elsewhere");
  // Reloading replaces the project, so the recorder is set to answer yes beforehand.
  dialogs->confirm_answer = true;
  button_named(manager, "Reload Example Project").click();
  EXPECT_EQ(field(manager, "mmin").text(), "4.0");
  EXPECT_EQ(manager.findChild<QSpinBox*>("count")->value(), 3);
  const Project project = saved_project();
  EXPECT_EQ(project.site().name(), "Point A");
  EXPECT_EQ(project.site().longitude(), 30.50);
  EXPECT_EQ(project.sources().size(), 3U);

  button_named(manager, "Close").click();
  // A deferred deletion is not carried out by ordinary event processing outside a running event
  // loop, so it is sent explicitly. The lookup below then shows that the closed manager is gone
  // from its parent.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(window.findChild<AreaSourceManager*>(), nullptr);
}

}  // namespace
}  // namespace velmora::gui
