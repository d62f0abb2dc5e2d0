// ShowPicture's widget: a borderless box that shows one picture at its natural
// size from its top-left corner over the button-face colour, clipped at its
// edges, and plays an animated GIF on a thread of its own.
//
// SetPictureBytes stops and joins the animation of the previous picture first,
// then decodes the new bytes into a picture of the box's own (unrecognised or
// broken data leave the box with its background only) and schedules a repaint
// for the next event pass; it never paints by itself. The animation starts at
// the first paint after the picture was set and runs until the picture is
// replaced or removed or the box is destroyed; it keeps moving while the
// event-loop thread is blocked.
// On X11 the box is a native window that the thread draws into through an xcb
// connection of the box's own; elsewhere the thread asks for repaints. The
// thread never touches a widget.
//
// The application must set Qt::AA_DontCreateNativeWidgetSiblings before the
// QApplication exists, so that the box's native window does not turn its
// siblings into native windows too. The box takes no focus.
#ifndef SHOW_VIEWER_APP_PICTUREBOX_PICTURE_BOX_H
#define SHOW_VIEWER_APP_PICTUREBOX_PICTURE_BOX_H

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <atomic>
#include <memory>
#include <mutex>

#include "common/text.h"

class Picture;
class FrameCursor;
class FramePlayer;
class XcbSurface;

class PictureBox : public QWidget {
  Q_OBJECT
 public:
  explicit PictureBox(QWidget* parent = nullptr);
  ~PictureBox() override;

  void SetPictureBytes(const Bytes& bytes);
  bool HasPicture() const;
  // True while the animation thread runs (for tests and diagnostics).
  bool IsAnimating() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  QPaintEngine* paintEngine() const override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Asked for by the animation thread, run on the event-loop thread.
  Q_INVOKABLE void RepaintForAnimation();
  // What the event-loop thread and the animation thread share; guarded by
  // stageMutex_. The event-loop thread writes the geometry. The frame is the
  // animation thread's to write while an animation runs; while none runs, the
  // event-loop thread writes it (UpdateStageGeometry takes it from the cursor
  // held here, SetPictureBytes clears it).
  struct Stage {
    QSize boxSize;
    QRect visible;            // the part of the box on screen, logical pixels
    qreal devicePixelRatio = 1;
    QColor background;
    QImage frame;             // the top-left part of the frame shown now, at most boxSize
  };

  void StartAnimation();
  void StopAnimation();
  void ShowNextFrame(const FrameCursor& cursor);  // on the animation thread
  bool BindNativeWindow();
  void UnbindNativeWindow();
  void FallBackToQtPainting();
  void UpdateStageGeometry();

  // Event-loop thread only.
  std::unique_ptr<const Picture> picture_;
  std::unique_ptr<FrameCursor> cursor_;  // held here while no animation runs
  std::unique_ptr<FramePlayer> player_;
  bool paintOnScreen_ = false;
  QPointer<QObject> watchedWindow_;  // the native window's QWindow, watched for its end

  // Shared with the animation thread.
  mutable std::mutex stageMutex_;
  Stage stage_;
  std::unique_ptr<XcbSurface> surface_;  // used under stageMutex_ only
  std::atomic<bool> updatePosted_{false};
};

#endif
