#pragma once

#include <QColor>
#include <QFont>
#include <QPen>
#include <QString>
#include <vector>

#include "velmora/gui/solution/plot_rules.hpp"

class QGraphicsScene;
class QGraphicsSimpleTextItem;
class QGraphicsView;

namespace velmora::gui {

// Canvas items placed by the pixel rules of the solution plots.

// A canvas ready to draw on: its scene emptied and spanning its viewport, top left at the origin.
struct Canvas {
  QGraphicsScene& scene;
  double width;
  double height;
};

// Empties the canvas after pending layout. A viewport of at most `not_laid_out_px` in either
// direction is not laid out yet: the canvas then takes the fallback size.
Canvas begin_drawing(QGraphicsView& view, double not_laid_out_px, double fallback_width, double fallback_height);

// Which point of a text's box sits at the given position (compass points, as on a map).
enum class Anchor { center, north, south, east, west, north_east, north_west, south_east, south_west };

// A text whose anchor point sits at `at`, turned counter-clockwise by `angle_degrees` about it.
QGraphicsSimpleTextItem* add_text(QGraphicsScene& scene, const QString& text, PlotPoint at, Anchor anchor,
                                  const QFont& font = {}, const QColor& colour = Qt::black, double angle_degrees = 0.0);

void add_line(QGraphicsScene& scene, PlotPoint from, PlotPoint to, const QPen& pen);
void add_polyline(QGraphicsScene& scene, const std::vector<PlotPoint>& points, const QPen& pen);
// A black filled circle.
void add_dot(QGraphicsScene& scene, PlotPoint centre, double radius);

// A number in C's "%.{digits}g" form, as the plot texts write them.
QString general_text(double value, int digits = 6);

// A line pen of the given width and colour with butt ends, as all plot lines are drawn.
QPen line_pen(double width, const QColor& colour = Qt::black);

}  // namespace velmora::gui
