#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "screenshots.hpp"
#include "velmora/gui/window/velmora_app.hpp"

namespace velmora::gui {
namespace {

TEST(VelmoraAppTest, OpensWithTitleAndReadyStatus) {
  QTemporaryDir home;
  VelmoraApp window({.home_directory = home.path()});
  EXPECT_EQ(window.windowTitle(), "Velmora v1.0");
  EXPECT_EQ(window.form().status.text(), "Example Area Sources loaded.");
  EXPECT_TRUE(window.form().intensity_levels.value().startsWith("0.005,0.00565032292905,0.00638522984052"));
  EXPECT_TRUE(window.form().intensity_levels.value().endsWith("1.56611433727,1.76981034988,2"));
  window.show();
  EXPECT_EQ(test::save_screenshot(window, "input_manager").size(), window.size());
}

}  // namespace
}  // namespace velmora::gui
