/*
 * Prepares a graphics view for drawing and places lines, dots and text on its scene in viewport
 * pixels. begin_drawing comes first: it settles the layout, clears the scene and fixes the size
 * that the drawing code then works with. The add functions append items to that scene, which owns
 * them, and later items lie over earlier ones.
 */
#include "velmora/gui/solution/canvas_items.hpp"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QPainterPath>

#include "velmora/core/format.hpp"

namespace velmora::gui {
namespace {

QPointF anchor_point(const QRectF& box, Anchor anchor) {
  switch (anchor) {
    case Anchor::north:
      return {box.center().x(), box.top()};
    case Anchor::south:
      return {box.center().x(), box.bottom()};
    case Anchor::east:
      return {box.right(), box.center().y()};
    case Anchor::west:
      return {box.left(), box.center().y()};
    case Anchor::north_east:
      return box.topRight();
    case Anchor::north_west:
      return box.topLeft();
    case Anchor::south_east:
      return box.bottomRight();
    case Anchor::south_west:
      return box.bottomLeft();
    case Anchor::center:
      break;
  }
  return box.center();
}

}  // namespace

Canvas begin_drawing(QGraphicsView& view, double not_laid_out_px, double fallback_width, double fallback_height) {
  // Layout requests still queued are handled now, so the viewport size read below is the final
  // one.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  // setScene does not take ownership; the view as parent deletes the scene.
  if (view.scene() == nullptr) view.setScene(new QGraphicsScene(&view));
  QGraphicsScene& scene = *view.scene();
  scene.clear();
  double width = view.viewport()->width();
  double height = view.viewport()->height();
  // One short side replaces both: with a limit of 50, a 40 × 600 viewport gets the full fallback
  // size.
  if (width <= not_laid_out_px || height <= not_laid_out_px) {
    width = fallback_width;
    height = fallback_height;
  }
  scene.setSceneRect(0, 0, width, height);
  view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
  view.ensureVisible(0, 0, 1, 1, 0, 0);
  return {scene, width, height};
}

QGraphicsSimpleTextItem* add_text(QGraphicsScene& scene, const QString& text, PlotPoint at, Anchor anchor,
                                  const QFont& font, const QColor& colour, double angle_degrees) {
  auto* item = scene.addSimpleText(text, font);
  item->setBrush(colour);
  // The box is in item coordinates. For a 40 × 10 box at the origin, south gives (20, 10), so a
  // text at (100, 50) is positioned at (80, 40).
  const QPointF local_anchor = anchor_point(item->boundingRect(), anchor);
  item->setPos(QPointF(at.x, at.y) - local_anchor);
  // Turning about the anchor keeps that point at the requested position.
  item->setTransformOriginPoint(local_anchor);
  item->setRotation(-angle_degrees);  // the scene's y axis points down: clockwise is positive
  return item;
}

QString general_text(double value, int digits) { return QString::fromStdString(format_general(value, digits)); }

QPen line_pen(double width, const QColor& colour) {
  QPen pen(colour, width);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

void add_line(QGraphicsScene& scene, PlotPoint from, PlotPoint to, const QPen& pen) {
  scene.addLine(from.x, from.y, to.x, to.y, pen);
}

void add_polyline(QGraphicsScene& scene, const std::vector<PlotPoint>& points, const QPen& pen) {
  // The path starts at the first point, so there must be one.
  if (points.empty()) return;
  QPainterPath path(QPointF(points.front().x, points.front().y));
  for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i].x, points[i].y);
  scene.addPath(path, pen);
}

void add_dot(QGraphicsScene& scene, PlotPoint centre, double radius) {
  // Qt takes the bounding box: centre 10 and radius 3 start at 7 and span 6.
  scene.addEllipse(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius, QPen(Qt::black), QBrush(Qt::black));
}

}  // namespace velmora::gui
