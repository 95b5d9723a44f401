#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace velmora::gui {

// A ribbon button's icon: a transparent square image of side `size` drawn pixel by pixel in
// `color` from integer lines, rectangles, rings and polygons. Kinds: "new", "open", "save",
// "save_as", "site", "seismic_sources", "gmpe", "analysis", "validate_input", "quick_start"; any
// other kind gives an empty (fully transparent) image.
QImage make_ribbon_icon(const QString& kind, const QColor& color, int size = 30);

}  // namespace velmora::gui
