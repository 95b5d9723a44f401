/*
 * Draws small one-colour icons straight into a QImage. make_ribbon_icon clears the image, and draw
 * picks the strokes for the kind and sends them through IconPainter, where lines, rectangles,
 * polygons and rings all end in pixel, the one place that clips and writes. The stroke coordinates
 * are fixed for a 30 x 30 image and are not scaled, so a smaller size crops the icon and a larger
 * one leaves space at the right and bottom.
 */
#include "velmora/gui/window/ribbon_icons.hpp"

#include <QPoint>
#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace velmora::gui {
namespace {

// Paints on the image; pixels outside it are ignored.
class IconPainter {
 public:
  // Keeps a reference to the image, which must outlive the painter.
  IconPainter(QImage& image, QRgb color) : image_(image), color_(color) {}

  // The integer all-octant Bresenham walk, a square of half-side w/2 painted at every point.
  void line(int x0, int y0, int x1, int y1, int width = 2) {
    // Integer division makes widths 2 and 3 both give half 1, a 3 x 3 square, while width 1 gives
    // a single pixel.
    const int half = std::max(0, width / 2);
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    // dy is negative, so err balances both axes. From (0,0) to (2,1), err starts at 2 - 1 = 1 and
    // e2 is 2: both tests pass and the walk steps diagonally to (1,1) with err 2; then e2 is 4,
    // only x moves, and it ends at (2,1).
    int err = dx + dy;
    while (true) {
      square(x0, y0, half);
      // Tested after painting, so the end point is covered and a line of zero length still leaves
      // one square.
      if (x0 == x1 && y0 == y1) return;
      // Both tests must use this value taken before either update; reading err again after the x
      // step would change the path.
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
  }

  void rectangle(int x0, int y0, int x1, int y1, int width = 2) {
    line(x0, y0, x1, y0, width);
    line(x1, y0, x1, y1, width);
    line(x1, y1, x0, y1, width);
    line(x0, y1, x0, y0, width);
  }

  // A ring: the pixels whose squared distance d² from the centre has (r − w)² <= d² <= r².
  void circle(int cx, int cy, int r, int width = 2) {
    // Expects width <= r, as squaring would turn a negative difference positive. With r = 2 and
    // width 2 this is 0, so the ring becomes a filled disc; with r = 3 it is 1 and only the centre
    // pixel stays open.
    const int inner = (r - width) * (r - width);
    for (int x = cx - r - 1; x <= cx + r + 1; ++x) {
      for (int y = cy - r - 1; y <= cy + r + 1; ++y) {
        const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        if (inner <= d2 && d2 <= r * r) pixel(x, y);
      }
    }
  }

  void polyline(std::initializer_list<QPoint> points, bool closed, int width = 2) {
    const QPoint* previous = nullptr;
    for (const QPoint& point : points) {
      if (previous) line(previous->x(), previous->y(), point.x(), point.y(), width);
      previous = &point;
    }
    // The size test also guards previous, which is still null for an empty list; a single point
    // paints nothing.
    if (closed && points.size() > 1) {
      line(previous->x(), previous->y(), points.begin()->x(), points.begin()->y(), width);
    }
  }

 private:
  void square(int x, int y, int half) {
    for (int px = x - half; px <= x + half; ++px) {
      for (int py = y - half; py <= y + half; ++py) pixel(px, py);
    }
  }

  void pixel(int x, int y) {
    // setPixel replaces the pixel instead of blending, so overlapping strokes do not build up a
    // translucent colour.
    if (x >= 0 && y >= 0 && x < image_.width() && y < image_.height()) image_.setPixel(x, y, color_);
  }

  QImage& image_;
  QRgb color_;
};

void draw(IconPainter& p, const QString& kind) {
  if (kind == "new") {
    p.rectangle(6, 4, 20, 25);
    p.line(14, 4, 20, 10);
    p.line(14, 4, 14, 10);
    p.line(14, 10, 20, 10);
    p.circle(22, 21, 5);
    p.line(22, 18, 22, 24);
    p.line(19, 21, 25, 21);
  } else if (kind == "open") {
    p.polyline({{4, 10}, {11, 10}, {14, 13}, {26, 13}, {23, 24}, {5, 24}}, true);
    p.line(5, 10, 5, 7);
    p.line(5, 7, 15, 7);
    p.line(15, 7, 18, 10);
  } else if (kind == "save") {
    p.rectangle(5, 4, 25, 26);
    p.rectangle(9, 5, 20, 12);
    p.rectangle(9, 17, 21, 25);
    p.line(20, 5, 20, 11);
  } else if (kind == "save_as") {
    p.rectangle(5, 4, 20, 25);
    p.line(13, 4, 20, 11);
    p.line(13, 4, 13, 11);
    p.line(13, 11, 20, 11);
    p.line(15, 23, 26, 12, 3);
    p.line(23, 12, 26, 15);
    p.line(14, 25, 18, 24);
  } else if (kind == "site") {
    p.circle(15, 11, 6);
    p.circle(15, 11, 2);
    p.line(10, 16, 15, 26);
    p.line(20, 16, 15, 26);
  } else if (kind == "seismic_sources") {
    p.circle(15, 15, 11);
    p.circle(15, 15, 7);
    p.circle(15, 15, 3);
    p.line(15, 1, 15, 6);
    p.line(24, 6, 28, 3);
    p.line(24, 6, 24, 2);
    p.line(24, 6, 28, 6);
  } else if (kind == "gmpe") {
    p.polyline({{2, 16}, {7, 16}, {10, 10}, {13, 22}, {16, 5}, {19, 24}, {22, 13}, {25, 16}, {28, 16}}, false);
  } else if (kind == "analysis") {
    p.circle(15, 15, 9);
    p.circle(15, 15, 3);
    p.line(15, 2, 15, 7, 3);
    p.line(15, 23, 15, 28, 3);
    p.line(2, 15, 7, 15, 3);
    p.line(23, 15, 28, 15, 3);
    p.line(6, 6, 9, 9, 3);
    p.line(21, 21, 24, 24, 3);
    p.line(24, 6, 21, 9, 3);
    p.line(9, 21, 6, 24, 3);
  } else if (kind == "validate_input") {
    p.polyline({{15, 3}, {25, 7}, {24, 16}, {20, 23}, {15, 27}, {10, 23}, {6, 16}, {5, 7}}, true);
    p.line(10, 15, 14, 19, 3);
    p.line(14, 19, 21, 11, 3);
  } else if (kind == "quick_start") {
    p.polyline({{10, 18}, {14, 9}, {21, 4}, {25, 4}, {25, 8}, {20, 15}, {12, 20}}, true);
    p.circle(20, 9, 2);
    p.line(10, 18, 6, 23);
    p.line(13, 21, 10, 27);
    p.line(9, 17, 3, 18);
    p.line(5, 25, 9, 21);
  }
}

}  // namespace

QImage make_ribbon_icon(const QString& kind, const QColor& color, int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  // A new QImage has uninitialised pixels, and the strokes cover only some of them.
  image.fill(Qt::transparent);
  IconPainter painter(image, color.rgba());
  draw(painter, kind);
  return image;
}

}  // namespace velmora::gui
