// BoxSubsurface: the lifetime of the picture box's Wayland subsurface
// (wayland_surface.h), which the animation thread draws into alone, so that
// the picture keeps moving while the event-loop thread is blocked.
//
// The subsurface is made at most once, at the first paint that shows a
// picture: until then Qt's painting of the background is all there is, and
// start-up does not wait for the compositor. Each paint places it anew on the
// box's window. It is taken away (TakeAway) while its window's surface goes
// or is hidden, and comes back at the next paint. When a paint finds no
// buffer for the canvas, the subsurface is given up for good after that
// paint (GiveUp): Qt's painting shows the box from then on. Off Wayland, or
// when the compositor lacks what it needs, there is none and nothing here
// shows anything.
//
// Threads: Place, Show, ShowFailed, GiveUp, TakeAway, HasWindow and
// ShownPixels belong to the event-loop thread; PutFrame (canvas locked) and
// AwaitFrame (canvas not locked) to the animation thread. The surface is
// published to the animation thread through an atomic pointer when it is
// made; given up or taken away it is cleared but kept, and it is destroyed
// only with this object, which the box destroys only after the animation
// thread has been joined. So that thread may read the pointer at any time,
// and what it points to outlives every read. GiveUp and TakeAway only once
// no animation runs; nothing here stops the animation itself.
#ifndef SHOW_VIEWER_APP_QT_BOX_SUBSURFACE_H
#define SHOW_VIEWER_APP_QT_BOX_SUBSURFACE_H

#include <atomic>
#include <memory>
#include <stop_token>

#include "app/core/box_canvas.h"
#include "app/core/geometry.h"

class QWidget;
class QWindow;
class WaylandSurface;

class BoxSubsurface {
 public:
  BoxSubsurface();
  ~BoxSubsurface();  // takes the subsurface away
  BoxSubsurface(const BoxSubsurface&) = delete;
  BoxSubsurface& operator=(const BoxSubsurface&) = delete;

  // In a paint: makes the subsurface if this is the first paint with a
  // picture, and places it over `box` in the box's top-level window. The
  // window that it now sits on (for the box to watch for that window's
  // surface's end), or nullptr when there is no subsurface to show.
  QWindow* Place(QWidget& box, bool hasPicture);
  // In the same paint, with the canvas locked, after Place returned a
  // window: shows the whole canvas. When no buffer could be made for it,
  // ShowFailed is true until GiveUp.
  void Show(const BoxCanvas& canvas);
  bool ShowFailed() const { return stage_ == Stage::kShowFailed; }
  // After such a paint: the subsurface is never shown again.
  void GiveUp();
  // Takes the subsurface away until the next Place.
  void TakeAway();
  // True while the subsurface is on a window.
  bool HasWindow() const;
  // The canvas pixels (box pixels) that the subsurface shows now; empty when
  // none.
  Rect ShownPixels() const;

  enum class Frame {
    kNotShown,       // no subsurface, or no buffer for it: the box must be repainted
    kShown,          // the subsurface shows all of the changed area
    kShownButEdges,  // edge pixels of the changed area are left to Qt
  };
  // Animation thread, canvas locked: shows the frame whose `area` changed.
  Frame PutFrame(const BoxCanvas& canvas, const Rect& area);
  // Animation thread, canvas not locked: waits a short while, or until
  // `stop` is requested, for a buffer that the compositor has released.
  void AwaitFrame(std::stop_token stop);

 private:
  enum class Stage {
    kNotMade,     // no paint has shown a picture yet
    kInUse,       // made (or found unavailable: owned_ is empty)
    kShowFailed,  // a paint found no buffer: to be given up after it
    kGivenUp,     // never shown again
  };
  // Event-loop thread.
  Stage stage_ = Stage::kNotMade;
  std::unique_ptr<WaylandSurface> owned_;
  // owned_, for the animation thread.
  std::atomic<WaylandSurface*> published_{nullptr};
};

#endif
