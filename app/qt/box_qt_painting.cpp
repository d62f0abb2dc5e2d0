#include "app/qt/box_qt_painting.h"

#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QWidget>

namespace {

// The canvas as an image over its pixels (valid while the canvas is locked
// and unchanged), at the box's device pixel ratio.
QImage CanvasImage(const BoxCanvas& canvas, qreal devicePixelRatio) {
  const Rect& at = canvas.Area();
  if (at.IsEmpty()) return QImage();
  QImage image(reinterpret_cast<const uchar*>(canvas.Row(0)), at.Width(), at.Height(),
               qsizetype{at.Width()} * 4, QImage::Format_RGB32);
  image.setDevicePixelRatio(devicePixelRatio);
  return image;
}

}  // namespace

void PaintCanvasWithQt(QWidget& box, const BoxCanvas& canvas) {
  const qreal ratio = box.devicePixelRatioF();
  QPainter painter(&box);
  painter.fillRect(box.rect(), QColor::fromRgb(canvas.Background()));
  const QImage image = CanvasImage(canvas, ratio);
  if (!image.isNull())
    painter.drawImage(QPointF(canvas.Area().left / ratio, canvas.Area().top / ratio), image);
}
