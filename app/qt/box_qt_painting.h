// Qt's painting of the picture box: the canvas drawn with QPainter in a paint
// event, for wherever the box has no surface of its own to draw into (other
// platforms, a failed X11 or Wayland surface) and, on Wayland, under the
// subsurface, where it shows the few edge pixels that the subsurface leaves
// out and whatever shows before the subsurface does.
//
// It fills the whole box with the canvas's background and draws the canvas's
// pixels at their place, at the box's device pixel ratio. Event-loop thread,
// in the box's paint event, with the canvas locked.
#ifndef SHOW_VIEWER_APP_QT_BOX_QT_PAINTING_H
#define SHOW_VIEWER_APP_QT_BOX_QT_PAINTING_H

#include "app/core/box_canvas.h"

class QWidget;

void PaintCanvasWithQt(QWidget& box, const BoxCanvas& canvas);

#endif
