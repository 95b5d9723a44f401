#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "recording_dialogs.hpp"
#include "screenshots.hpp"
#include "velmora/gui/solution/solution_manager.hpp"
#include "velmora/gui/solution/solution_state.hpp"
#include "velmora/gui/window/velmora_app.hpp"

namespace velmora::gui {
namespace window_cases {

constexpr int RUN_TIMEOUT_MS = 600'000;  // sanitizer builds on a shared machine are slow

TEST(VelmoraAppTest, OpensWithTitleAndReadyStatus) {
  QTemporaryDir home;
  VelmoraApp window({.home_directory = home.path()});
  EXPECT_EQ(window.windowTitle(), "Velmora v1.0");
  EXPECT_EQ(window.form().status.text(), "Example Area Sources loaded.");
  EXPECT_TRUE(window.form().intensity_levels.value().startsWith("0.005,0.00565032292905,0.00638522984052"));
  EXPECT_TRUE(window.form().intensity_levels.value().endsWith("1.56611433727,1.76981034988,2"));
  // The pictures show the folders as a user's home would hold them, not this machine's scratch folder.
  window.form().project_file.set_value("~/Documents/Velmora/Projects/Example_Project.json");
  window.form().output_directory.set_value("~/Documents/Velmora/Results");
  window.show();
  EXPECT_EQ(test::save_screenshot(window, "input_manager").size(), window.size());
}

// Every page of the window at its opening size (1296 × 720) and two larger ones: the window takes
// each size (nothing forces it larger) and the pictures go to docs/screenshots with `make
// screenshots`.
TEST(VelmoraAppTest, EveryPageAtTheOpeningSizeAndLarger) {
  QTemporaryDir home;
  VelmoraApp window({.home_directory = home.path()});
  window.set_dialogs(std::make_unique<test::RecordingDialogs>());
  window.form().project_file.set_value("~/Documents/Velmora/Projects/Example_Project.json");
  window.form().output_directory.set_value("~/Documents/Velmora/Results");
  window.form().gmpe_name.set_value("AkkarCagnan2010");
  window.form().map_latitude_min.set_value("40.2");
  window.form().map_latitude_max.set_value("40.6");
  window.form().map_longitude_min.set_value("30.2");
  window.form().map_longitude_max.set_value("30.8");
  window.form().map_grid_spacing.set_value("0.1");
  window.show();
  auto& solution = *window.findChild<SolutionManager*>();
  const auto wait_for_run = [&] {
    return QTest::qWaitFor([&] { return !solution.is_running() && solution_state(window).runs.running_count() == 0; },
                           RUN_TIMEOUT_MS);
  };
  // The solution models run once; their pages then show each model's last result.
  window.select_manager(1);
  for (int model : {1, 2, 4}) {
    solution.select_model(model);
    QTest::qWait(60);
    solution.run_solution();
    ASSERT_TRUE(wait_for_run()) << model;
  }

  const std::vector<std::pair<QString, std::function<void()>>> pages{
      {"input_project_summary", [&] { window.show_project_summary(); }},
      {"input_site", [&] { window.show_site(); }},
      {"input_seismic_sources", [&] { window.show_source_manager(); }},
      {"input_gmpe", [&] { window.show_gmpe_page(); }},
      {"input_analysis", [&] { window.show_analysis_definition(); }},
      {"input_validation", [&] { window.validate_input_ui(); }},
      {"solution_model1", [&] { solution.select_model(1); }},
      {"solution_model2", [&] { solution.select_model(2); }},
      {"solution_model4", [&] { solution.select_model(4); }},
      {"output_manager", [&] { window.select_manager(2); }},
  };
  for (const QSize size : {QSize(1296, 720), QSize(1600, 1000), QSize(1920, 1080)}) {
    window.resize(size);
    for (const auto& [name, show] : pages) {
      window.select_manager(name.startsWith("input") ? 0 : name.startsWith("solution") ? 1 : 2);
      show();
      QTest::qWait(250);  // layout, alignment and the redrawn plots settle
      ASSERT_EQ(window.size(), size) << name.toStdString();
      test::save_screenshot(window, QString("%1_%2x%3").arg(name).arg(size.width()).arg(size.height()));
    }
  }
}

}  // namespace window_cases
}  // namespace velmora::gui
