// The core's rectangles as Qt's: the same left, top, width and height, for
// the code that hands the core's geometry to Qt.
#ifndef SHOW_VIEWER_APP_QT_QT_RECT_H
#define SHOW_VIEWER_APP_QT_QT_RECT_H

#include <QRect>

#include "app/core/geometry.h"

inline QRect ToQRect(const Rect& rect) {
  return {rect.left, rect.top, rect.Width(), rect.Height()};
}

#endif
