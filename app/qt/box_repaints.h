// BoxRepaints: the repaints that the picture box's animation thread asks of
// the event loop, where it cannot draw a frame by itself: the whole box
// (AskWhole: no surface of its own took the frame), or only the few edge
// pixels that the Wayland subsurface leaves to the window's own drawing at a
// fractional scale (AskEdges). Its bookkeeping lets a paint of only those
// edges leave the subsurface alone (PaintsOnlyEdges), since the subsurface
// has the frame already.
//
// One repaint request at a time: a blocked event loop does not collect a
// queue of them (loop_wake.h). Threads: AskWhole and AskEdges belong to the
// animation thread and never block; the rest, and the repaint itself, to the
// event-loop thread. The box joins the animation thread before this goes.
#ifndef SHOW_VIEWER_APP_QT_BOX_REPAINTS_H
#define SHOW_VIEWER_APP_QT_BOX_REPAINTS_H

#include <QRegion>
#include <atomic>
#include <functional>

#include "app/core/geometry.h"
#include "app/qt/loop_wake.h"

class QWidget;

class BoxRepaints {
 public:
  // `box` is repainted; `shownPixels` tells, on the event-loop thread, which
  // box pixels the subsurface shows now (empty when none). `box` must
  // outlive this.
  BoxRepaints(QWidget& box, std::function<Rect()> shownPixels);

  // Animation thread.
  void AskWhole();
  void AskEdges();

  // Event-loop thread, at each paint of the box through Qt: true when
  // `painted` holds only the edges last asked for. Forgets them either way.
  bool PaintsOnlyEdges(const QRegion& painted);

 private:
  void Repaint();  // event-loop thread

  QWidget& box_;
  std::function<Rect()> shownPixels_;
  std::atomic<bool> whole_{false};
  QRegion edges_;  // event-loop thread: the edges last asked to be repainted
  LoopWake wake_{[this] { Repaint(); }};
};

#endif
