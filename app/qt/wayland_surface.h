// WaylandSurface: puts the picture box's canvas on the screen through a
// wl_subsurface of its window's wl_surface, so that a thread other than the
// event loop's can draw into the window while that loop is blocked.
//
// It speaks over Qt's own Wayland connection (qt_wayland_handles.h), on an
// event queue of its own: nothing of it is ever dispatched by Qt's event
// loop. The subsurface is desynchronised (each commit shows at once), takes
// no input (the window under it gets the pointer) and covers the part of the
// box that the window shows, never more (subsurface_placement.h: a whole
// buffer scale, or a wp_viewporter viewport at a fractional scale, where a
// few pixels at the box's edges are left to the window's own drawing): a
// subsurface is not clipped by its parent. Pixels go out in wl_shm buffers
// (XRGB8888, the canvas's own layout), each reused, or freed when the box's
// size or scale has changed, only after the compositor has released it.
//
// Under load, as GStreamer's waylandsink does it: a frame of the animation
// waits for a free buffer before it takes the canvas (AwaitFrame, which a
// stop request cuts short), never while it holds it, and it is left out when
// no buffer came free or the compositor has not yet shown the frame before
// (frame callbacks are asked for, never waited for); its changed area goes
// out with the next frame. A paint never waits on the compositor: when every
// buffer is still held it hides the subsurface, and the window's own drawing
// of the box shows. When the subsurface moves or changes size (the window's
// margins or size, its scale), the paint commits it synchronised, so that its
// new place and content show with the window's own next commit, which
// follows the paint. Frames wait for that commit's frame callback, which the
// compositor holds with the synchronised state until the window commits, and
// only then is the subsurface desynchronised again.
//
// Threads: Connect, SetWindow, ClearWindow and Show belong to the event-loop
// thread; AwaitFrame and PutFrame to the animation thread, with the canvas
// locked in PutFrame and not in AwaitFrame. ClearWindow and the destructor
// only once no animation runs.
#ifndef SHOW_VIEWER_APP_QT_WAYLAND_SURFACE_H
#define SHOW_VIEWER_APP_QT_WAYLAND_SURFACE_H

#include <QMetaObject>
#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

#include "app/core/box_canvas.h"
#include "app/core/geometry.h"

class QObject;
class QWindow;

class WaylandSurface {
 public:
  // A surface on Qt's Wayland connection, or nullptr when the application
  // does not run on Qt's Wayland platform or the compositor offers no
  // wl_compositor, wl_subcompositor or wl_shm.
  static std::unique_ptr<WaylandSurface> Connect();
  // Calls `created` when Qt has made `window` a new wl_surface and
  // `destroyed` when Qt destroys it, while `context` lives, where Qt reports
  // them (qt_wayland_handles.h); otherwise connects nothing.
  static std::vector<QMetaObject::Connection> WatchSurface(QWindow* window, QObject* context,
                                                           std::function<void()> created,
                                                           std::function<void()> destroyed);
  virtual ~WaylandSurface() = default;

  // Shows the box in `window` (a top-level window of this application) from
  // now on, its top-left corner at `boxOrigin` (device pixels from the
  // window's client area), at the window's current scale and margins. The
  // subsurface is made on the window's current wl_surface when there is none
  // (at first, or after ClearWindow, which the owner calls when Qt reports
  // that surface's end); otherwise only its place is taken anew. False (and
  // no window) when the window has no wl_surface.
  virtual bool SetWindow(QWindow* window, const Point& boxOrigin) = 0;
  // Takes the subsurface away (before or as the window's wl_surface goes);
  // nothing shows until the next SetWindow.
  virtual void ClearWindow() = 0;
  virtual bool HasWindow() const = 0;

  // A paint: shows the whole canvas where the window shows the box, and
  // flushes the connection; never waits. False when no buffer could be made
  // for it (out of memory, a canvas too large): the subsurface is then
  // hidden, so that what the window itself drew there shows.
  virtual bool Show(const BoxCanvas& canvas) = 0;
  // Animation thread, canvas not locked: waits a short while, or until
  // `stop` is requested, for a buffer that the compositor has released.
  virtual void AwaitFrame(std::stop_token stop) = 0;
  // Animation thread, canvas locked: shows the frame whose `area` changed,
  // or leaves it out (above). False when the subsurface cannot show it
  // (no window, no buffer could be made): the owner then repaints through Qt.
  virtual bool PutFrame(const BoxCanvas& canvas, const Rect& area) = 0;
  // The canvas pixels (box pixels) that the subsurface shows now; empty when
  // it shows none. The rest of the visible box is the window's own drawing:
  // at a fractional scale a few pixels at its edges (subsurface_placement.h).
  // Either thread.
  virtual Rect ShownPixels() const = 0;
};

#endif
