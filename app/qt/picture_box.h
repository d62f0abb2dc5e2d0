// ShowPicture's widget on Linux: the app core's picture box model
// (app/core/picture_box_model.h) in a borderless widget that takes no focus.
// The model decides what the box shows and when; this widget only tells it
// where the box is on screen, at which scale and in which colour, forwards
// its paints, and puts the model's canvas on the screen.
//
// The box composes one unit per job, and it alone stops the animation
// before any of them changes what the animation thread draws through:
// - BoxX11Window (box_x11_window.h): on X11, a native window that both the
//   paint handler and the animation thread draw into through an X
//   connection of the box's own, so the picture keeps moving while the
//   event-loop thread is blocked;
// - BoxSubsurface (box_subsurface.h): on Wayland, a subsurface of the
//   window's own that the animation thread draws into alone, for the same
//   reason, made at the first paint that shows a picture and placed anew at
//   each paint;
// - PaintCanvasWithQt (box_qt_painting.h): Qt's painting, everywhere the box
//   paints through Qt (on Wayland under the subsurface too);
// - BoxRepaints (box_repaints.h): the repaints that the animation thread asks
//   for where it cannot draw by itself, and on Wayland the edge pixels that
//   the subsurface leaves to Qt.
// The animation thread never touches a widget; it is stopped and joined,
// and the subsurface taken away, before the box or its window is hidden and
// before the native window goes away.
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
#include <QWidget>
#include <stop_token>
#include <vector>

#include "app/core/picture_box_model.h"
#include "app/qt/box_repaints.h"
#include "app/qt/box_subsurface.h"
#include "app/qt/box_x11_window.h"
#include "common/text.h"

class QWindow;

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

  // Tells the model where the box shows, at which scale, in which colour.
  void UpdateLook();
  // In a paint on X11: true when the native window can be drawn into.
  bool BindNativeWindow();
  void UnbindNativeWindow();
  // Puts the canvas on the Wayland subsurface; in a paint, canvas locked.
  void PutOnSubsurface(const BoxCanvas& canvas);
  // Stops the animation and takes the subsurface away.
  void TakeSubsurfaceAway();
  // Watches `window` (the native window that the box draws into) for its end.
  void WatchWindow(QWindow* window);

  // The event-loop thread's.
  QPointer<QWindow> watchedWindow_;
  std::vector<QMetaObject::Connection> watchedSignals_;

  // Each unit says which thread touches what. They go, in this order, after
  // the animation thread has been joined (model_ goes first): the
  // subsurface after the X connection, as the window's end would have it.
  BoxSubsurface subsurface_;
  BoxX11Window x11_{*this};
  BoxRepaints repaints_{*this, [this] { return subsurface_.ShownPixels(); }};

  PictureBoxModel model_{*this};  // last: its thread ends before the members above go
};

#endif
