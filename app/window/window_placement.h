// Where MainWindow sits and how large it is.
//
// The window is 334 x 298 pixels on the outside, frame and caption bar
// included, and centred on the whole primary screen (not its work area):
// left = (screen width - 334) / 2 and top = (screen height - 298) / 2, each
// truncated toward zero. The client area is what the frame leaves; where no
// frame is reported (no window manager, offscreen) the client area is the
// whole 334 x 298.
#ifndef SHOW_VIEWER_APP_WINDOW_WINDOW_PLACEMENT_H
#define SHOW_VIEWER_APP_WINDOW_WINDOW_PLACEMENT_H

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

inline constexpr QSize kMainWindowOuterSize{334, 298};

// The outer top-left corner of a window of outer size `outer` centred on `screen`.
QPoint CentredOuterPosition(const QRect& screen, QSize outer);
// The client size that, with `frame` around it, makes the outer size.
QSize ClientSizeFor(QSize outer, const QMargins& frame);
// Fixes the window's size and moves it to the centre of the primary screen,
// using the frame the window manager reports now. Safe to call again once the
// frame is known.
void PlaceCentred(QWidget* window, QSize outer);

#endif
