// One QApplication for every test of the desktop window, on Qt's offscreen platform unless
// QT_QPA_PLATFORM names another (xcb under Xvfb, to check the window on a real X server).
#include <gtest/gtest.h>

#include <QApplication>
#include <array>
#include <clocale>
#include <memory>

namespace {

class QtApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    application_ = std::make_unique<QApplication>(argc_, argv_.data());
    std::setlocale(LC_NUMERIC, "C");
  }
  void TearDown() override { application_.reset(); }

 private:
  int argc_ = 1;
  char program_name_[16] = "velmora-desktop";
  std::array<char*, 2> argv_{program_name_, nullptr};
  std::unique_ptr<QApplication> application_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace
