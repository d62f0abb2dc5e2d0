// BoxX11Window: the picture box as a native X11 window that only the box
// draws into, through an X connection of its own (xcb_surface.h), so that
// the animation thread can draw while the event-loop thread is blocked.
//
// On the X11 platform SetUp makes the box such a window: Qt
// neither paints nor flushes a backing store over it (PaintsOnScreen). The
// connection is made at the first Bind, in the first paint, not while the
// window is still being built. When no connection can be had, or the
// window's pixel format is not one the surface can write, the box falls back
// to Qt's painting for good (FallBackToQtPainting). Elsewhere it does nothing
// and the box paints through Qt from the start.
//
// Threads: everything belongs to the event-loop thread except Put, which the
// animation thread calls too, with the canvas locked. Unbind and
// FallBackToQtPainting, which change what Put draws through, only once no
// animation runs; nothing here stops the animation itself.
#ifndef SHOW_VIEWER_APP_QT_BOX_X11_WINDOW_H
#define SHOW_VIEWER_APP_QT_BOX_X11_WINDOW_H

#include <memory>

#include "app/core/box_canvas.h"
#include "app/core/geometry.h"

class QWidget;
class XcbSurface;

class BoxX11Window {
 public:
  // `box` must outlive this.
  explicit BoxX11Window(QWidget& box);
  ~BoxX11Window();  // closes the connection

  // In the box's constructor: on X11, makes the box a native window that
  // only it paints; elsewhere does nothing.
  void SetUp();

  // True while the box draws on screen by itself (paintEngine is then none).
  bool PaintsOnScreen() const { return paintsOnScreen_; }
  // True while the box draws into its native window.
  bool HasWindow() const;

  enum class Binding { kBound, kNoWindowYet, kUnusable };
  // Draws into the box's current native window from now on, connecting
  // first if needed. kNoWindowYet: the native window is not created yet, so
  // there is nothing on screen to draw into. kUnusable: no connection, or a
  // pixel format that cannot be written; the caller stops the animation and
  // calls FallBackToQtPainting.
  Binding Bind();
  // Forgets the native window (it is changing or going away).
  void Unbind();
  // Closes the connection and lets Qt paint the box from now on.
  void FallBackToQtPainting();

  // Puts `area` of the canvas into the native window; nothing when unbound.
  void Put(const BoxCanvas& canvas, const Rect& area);

 private:
  QWidget& box_;
  bool paintsOnScreen_ = false;
  // Made or dropped only while no animation runs.
  std::unique_ptr<XcbSurface> xcb_;
};

#endif
