#pragma once

#include <QImage>
#include <QString>

class QWidget;

namespace velmora::test {

// Renders the widget as it is shown and writes NAME.png into the build tree's screenshot folder,
// and also into $VELMORA_SCREENSHOTS when set (`make screenshots` points it at docs/screenshots).
// Fails the test when the image is empty or of one colour only. Returns the image.
QImage save_screenshot(QWidget& widget, const QString& name);

}  // namespace velmora::test
