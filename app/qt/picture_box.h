// ShowPicture's widget on Linux: the app core's picture box model
// (app/core/picture_box_model.h) in a borderless widget that takes no focus.
// The model decides what the box shows and when; this widget only tells it
// where the box is on screen, at which scale and in which colour, forwards
// its paints, and puts the model's canvas on the screen.
//
// On X11 the box is a native window that both the paint handler and the
// animation thread draw into through an xcb connection of the box's own
// (xcb_surface.h), so the picture keeps moving while the event-loop thread is
// blocked. On Wayland the paint handler draws with QPainter and also puts the
// canvas on a subsurface of the window's own (wayland_surface.h), which the
// animation thread draws into alone, for the same reason. The subsurface is
// made at the first paint that shows a picture (until then Qt's painting of
// the background is all there is, and start-up does not wait for the
// compositor), and placed anew at each paint. Elsewhere (or when
// neither surface can be had) the paint handler draws with QPainter and the
// animation thread asks for repaints. The animation thread never touches a
// widget; it is stopped and joined, and the subsurface taken away, before the
// box or its window is hidden and before the native window goes away.
//
// For screen readers the box is a graphic named as the looked-up picture,
// whose description says what shows (app/core/picture_description.h). A
// right-click on it emits MenuRequested; the window opens the box's menu.
//
// The application must set Qt::AA_DontCreateNativeWidgetSiblings before the
// QApplication exists, so that the box's native window does not turn its
// siblings into native windows too.
#ifndef SHOW_VIEWER_APP_QT_PICTURE_BOX_H
#define SHOW_VIEWER_APP_QT_PICTURE_BOX_H

#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <atomic>
#include <memory>
#include <stop_token>
#include <utility>
#include <vector>

#include "app/core/picture_box_model.h"
#include "app/qt/loop_wake.h"
#include "common/text.h"

class QWindow;
class WaylandSurface;
class XcbSurface;

class PictureBox : public QWidget, private BoxSurface {
  Q_OBJECT
 public:
  explicit PictureBox(QWidget* parent = nullptr);
  ~PictureBox() override;

  // Also tells a screen reader what shows now (the accessible description).
  void SetPicture(Bytes bytes, Text account = Text());
  bool HasPicture() const { return model_.HasPicture(); }
  // What shows, for copying, saving and describing it.
  const PictureBoxModel& Model() const { return model_; }
  // True while the animation thread runs (for tests and diagnostics).
  bool IsAnimating() const { return model_.IsAnimating(); }
  // True while the box draws through a surface of its own (its X11 window or
  // its Wayland subsurface), which its animation thread draws into alone.
  bool DrawsOnItsOwnSurface() const;

 signals:
  // The user asked for the box's menu at this place on the screen.
  void MenuRequested(const QPoint& globalPosition);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  QPaintEngine* paintEngine() const override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // BoxSurface.
  void Put(const BoxCanvas& canvas, const Rect& area) override;  // animation thread
  void RepaintLater() override;
  void AwaitFrame(std::stop_token stop) override;  // animation thread
  // Event-loop thread: the repaint that the animation thread asked for.
  void RepaintForThread();

  // Tells the model where the box shows, at which scale, in which colour.
  void UpdateLook();
  bool BindNativeWindow();
  void UnbindNativeWindow();
  void FallBackToQtPainting();
  // Puts the canvas on the box's Wayland subsurface, made at the first paint
  // on Wayland; runs in a paint, with the canvas locked.
  void PutOnSubsurface(const BoxCanvas& canvas);
  // After a paint whose subsurface could not show the canvas: Qt's painting
  // from now on.
  void GiveUpSubsurface();
  // Stops the animation and takes the subsurface away.
  void TakeSubsurfaceAway();
  // Watches `window` (the native window that the box draws into) for its end.
  void WatchWindow(QWindow* window);
  // The event-loop thread's alone.
  bool paintOnScreen_ = false;
  QPointer<QWindow> watchedWindow_;  // the native window's QWindow, watched for its end
  std::vector<QMetaObject::Connection> watchedSignals_;

  // Used by the animation thread in Put, with the canvas locked. The
  // event-loop thread makes or drops it only while no animation runs.
  std::unique_ptr<XcbSurface> xcb_;
  // The Wayland subsurface, which the animation thread uses in Put and, with
  // no lock held, in AwaitFrame. It is made at most once (in the first paint
  // with a picture) and published through the atomic pointer; given up, it
  // is cleared but kept; it goes only with the box, after the animation
  // thread has ended (model_ is the last member). So the thread may read the
  // pointer at any time, and what it points to outlives every read.
  std::unique_ptr<WaylandSurface> waylandOwned_;
  std::atomic<WaylandSurface*> wayland_{nullptr};
  bool waylandTried_ = false;
  bool waylandFailed_ = false;  // set in a paint, acted on after it
  bool waylandGivenUp_ = false;
  // Where the thread cannot draw, it asks the event loop for a repaint: of
  // the whole box, or of the few edge pixels that the subsurface leaves to
  // the window's own drawing at a fractional scale.
  std::atomic<bool> repaintAll_{false};
  LoopWake repaintWake_{[this] { RepaintForThread(); }};
  // The event-loop thread's: the edges last asked to be repainted, so that a
  // paint of nothing else leaves the subsurface alone.
  QRegion edgesLeftToQt_;

  PictureBoxModel model_{*this};  // last: its thread ends before the members above go
};

#endif
