#include <QApplication>
#include <clocale>

#include "velmora/gui/window/velmora_app.hpp"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // Qt sets the user's locale; numbers are read and written with "." whatever the user's locale.
  std::setlocale(LC_NUMERIC, "C");
  velmora::gui::VelmoraApp window;
  window.show();
  return QApplication::exec();
}
