// What the picture box shows in one area of itself, as device pixels: the
// background colour with the picture's frame drawn over it at its natural
// size from the box's top-left corner, alpha-blended, nothing scaled but by
// the device pixel ratio (nearest pixel, so the picture stays sharp). And the
// area in which one frame differs from the one before, so that only that
// area needs drawing again.
#ifndef SHOW_VIEWER_APP_PICTUREBOX_FRAME_COMPOSE_H
#define SHOW_VIEWER_APP_PICTUREBOX_FRAME_COMPOSE_H

#include <QColor>
#include <QImage>
#include <QRect>

struct ComposedArea {
  QImage image;        // Format_RGB32, the size of `at`
  QRect at;            // where the image goes, in device pixels of the box
};

// `frame` is the picture's frame (or its top-left part) at the box's top-left
// corner; `area` is in the box's logical pixels. An empty area gives a null image.
ComposedArea ComposeArea(const QImage& frame, const QRect& area, qreal devicePixelRatio,
                         QColor background);

// The smallest rectangle that holds every pixel in which two frames differ
// (empty when they are the same); the whole of `after` when their sizes or
// formats differ.
QRect ChangedArea(const QImage& before, const QImage& after);

#endif
