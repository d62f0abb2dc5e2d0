/*
 * Composes one area of the picture box in device pixels, with the background under the frame. It
 * also finds the bounding rectangle of the pixels that differ between two frames, so that only
 * that rectangle is redrawn.
 */
#include "app/picturebox/frame_compose.h"

#include <QPainter>
#include <QRectF>
#include <algorithm>
#include <cstring>

ComposedArea ComposeArea(const QImage& frame, const QRect& area, qreal devicePixelRatio,
                         QColor background) {
  ComposedArea out;
  if (area.isEmpty() || devicePixelRatio <= 0) return out;
  const QRectF scaled(area.x() * devicePixelRatio, area.y() * devicePixelRatio,
                      area.width() * devicePixelRatio, area.height() * devicePixelRatio);
  // The area is rounded outward to whole device pixels: area (1,1,3,3) at ratio 1.5 spans 1.5 to
  // 6.0, which gives (1,1,5,5).
  out.at = scaled.toAlignedRect();
  out.image = QImage(out.at.size(), QImage::Format_RGB32);
  out.image.fill(background);
  if (!frame.isNull()) {
    QPainter painter(&out.image);
    painter.translate(-out.at.topLeft());
    painter.scale(devicePixelRatio, devicePixelRatio);
    painter.drawImage(QPoint(0, 0), frame);
  }
  return out;
}

QRect ChangedArea(const QImage& before, const QImage& after) {
  if (before.size() != after.size() || before.format() != after.format() || before.depth() != 32)
    return after.rect();
  const int width = after.width();
  const auto rowBytes = static_cast<std::size_t>(width) * 4;
  int top = -1, bottom = -1, left = width, right = -1;
  for (int y = 0; y < after.height(); ++y) {
    const auto* a = reinterpret_cast<const quint32*>(before.constScanLine(y));
    const auto* b = reinterpret_cast<const quint32*>(after.constScanLine(y));
    // Comparing whole rows first skips unchanged rows cheaply; only rows that differ are scanned
    // for their columns.
    if (std::memcmp(a, b, rowBytes) == 0) continue;
    if (top < 0) top = y;
    bottom = y;
    int x = 0;
    while (x < left && a[x] == b[x]) ++x;
    left = std::min(left, x);
    x = width - 1;
    while (x > right && a[x] == b[x]) --x;
    right = std::max(right, x);
  }
  // When no row differed, the result is an empty rectangle.
  if (top < 0) return {};
  return QRect(QPoint(left, top), QPoint(right, bottom));
}
