/*
 * Grabs a widget into an image, checks that something was drawn, then writes it out as PNG. The
 * checks are EXPECTs, so a blank picture fails the test but is still saved for a look.
 */
#include "screenshots.hpp"

#include <gtest/gtest.h>

#include <QDir>
#include <QWidget>

namespace velmora::test {
namespace {

// Needs a non-null image, as pixel (0, 0) is read first; save_screenshot returns early for that.
bool has_one_colour(const QImage& image) {
  const QRgb first = image.pixel(0, 0);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != first) return false;
    }
  }
  return true;
}

void write_png(const QImage& image, const QString& folder, const QString& name) {
  QDir().mkpath(folder);
  EXPECT_TRUE(image.save(QDir(folder).filePath(name + ".png"))) << name.toStdString();
}

}  // namespace

QImage save_screenshot(QWidget& widget, const QString& name) {
  QImage image = widget.grab().toImage();
  EXPECT_FALSE(image.isNull()) << name.toStdString();
  if (image.isNull()) return image;
  EXPECT_FALSE(has_one_colour(image)) << name.toStdString() << " is blank";
  write_png(image, VELMORA_SCREENSHOT_DIR, name);
  if (const QString docs = qEnvironmentVariable("VELMORA_SCREENSHOTS"); !docs.isEmpty()) write_png(image, docs, name);
  return image;
}

}  // namespace velmora::test
