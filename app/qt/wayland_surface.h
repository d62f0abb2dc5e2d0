// WaylandSurface: puts the picture box's canvas on the screen through a
// wl_subsurface of its window's wl_surface, so that a thread other than the
// event loop's can draw into the window while that loop is blocked.
//
// It speaks over Qt's own Wayland connection (Qt's native interface hands out
// the wl_display and the window's wl_surface), on an event queue of its own:
// nothing of it is ever dispatched by Qt's event loop. The subsurface is
// desynchronised (each commit shows at once), takes no input (the window
// under it gets the pointer), carries the window's buffer scale, and covers
// exactly the part of the box that the window shows, in whole surface units:
// a subsurface is not clipped by its parent. Pixels go out in wl_shm buffers
// (XRGB8888, the canvas's own layout), each reused only after the compositor
// has released it.
//
// Not thread-safe: the owner serialises all calls. Put may run on any thread;
// the others belong to the thread that owns the window.
#ifndef SHOW_VIEWER_APP_QT_WAYLAND_SURFACE_H
#define SHOW_VIEWER_APP_QT_WAYLAND_SURFACE_H

#include <memory>

#include "app/core/box_canvas.h"
#include "app/core/geometry.h"

class QWindow;

class WaylandSurface {
 public:
  // A surface on Qt's Wayland connection, or nullptr when the application
  // does not run on Qt's Wayland platform or the compositor offers no
  // wl_compositor, wl_subcompositor or wl_shm.
  static std::unique_ptr<WaylandSurface> Connect();
  virtual ~WaylandSurface() = default;

  // Shows the box in `window` (a top-level window of this application) from
  // now on, its top-left corner at `boxOrigin` (device pixels from the
  // window's client area). False (and no window) when the window has no
  // wl_surface. Called again with the same window, it only moves the box.
  virtual bool SetWindow(QWindow* window, const Point& boxOrigin) = 0;
  // Takes the subsurface away (before the window's wl_surface goes); Put does
  // nothing until the next SetWindow.
  virtual void ClearWindow() = 0;
  virtual bool HasWindow() const = 0;
  // Shows the canvas (box pixels) where the window shows the box, `area` of it
  // marked as changed, and flushes the connection. False when no buffer could
  // be had for it (out of memory, a canvas too large): the subsurface is then
  // hidden, so that what the window itself drew there shows.
  virtual bool Put(const BoxCanvas& canvas, const Rect& area) = 0;
};

#endif
