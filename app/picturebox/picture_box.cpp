#include "app/picturebox/picture_box.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPainter>
#include <QPalette>
#include <QPlatformSurfaceEvent>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "app/picturebox/frame_compose.h"
#include "app/animation/frame_player.h"
#include "app/picturebox/image_view.h"
#include "app/picturebox/xcb_surface.h"
#include "picture/picture.h"

namespace {

// The part of a frame that can show in a box of the given size, as a QImage
// for drawing. It stays as it is whatever the cursor does next: a frame that
// fits is shown over its own pixels, which the cursor then sees as shared and
// leaves alone (it composes the next frame on a copy); of a larger one the
// visible part is copied, so the cursor keeps its canvas to itself.
QImage VisiblePart(const Image& frame, QSize boxSize) {
  const int width = std::min(frame.Width(), boxSize.width());
  const int height = std::min(frame.Height(), boxSize.height());
  if (width <= 0 || height <= 0) return QImage();
  if (width == frame.Width() && height == frame.Height()) return ImageView(frame);
  return ImageView(frame.CopyArea(0, 0, width, height));
}

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);  // paintEvent covers every pixel itself
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    // A native window that only this box draws into: Qt neither paints nor
    // flushes a backing store over it, so the animation thread can draw while
    // the event loop is blocked. The box's own X connection is made at the
    // first paint, not while the window is still being built.
    paintOnScreen_ = true;
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
  }
}

PictureBox::~PictureBox() {
  StopAnimation();
  if (watchedWindow_) watchedWindow_->removeEventFilter(this);
  {
    std::lock_guard lock(stageMutex_);
    surface_.reset();  // closes the box's own connection
  }
  cursor_.reset();
  picture_.reset();
}

void PictureBox::SetPictureBytes(const Bytes& bytes) {
  StopAnimation();
  cursor_.reset();
  picture_.reset();
  {
    std::lock_guard lock(stageMutex_);
    stage_.frame = QImage();
  }
  // The decoded picture is the box's own copy: it keeps what it needs of the bytes.
  if (!bytes.empty()) picture_ = DecodePicture(bytes.data(), bytes.size());
  if (picture_) cursor_ = picture_->Frames();
  if (!cursor_) picture_.reset();
  update();  // painted in the next event pass, never from here
}

bool PictureBox::HasPicture() const { return picture_ != nullptr; }

bool PictureBox::IsAnimating() const { return player_ != nullptr; }

QPaintEngine* PictureBox::paintEngine() const {
  return paintOnScreen_ ? nullptr : QWidget::paintEngine();
}

void PictureBox::UpdateStageGeometry() {
  const QRect visible = isVisible() ? visibleRegion().boundingRect() & rect() : rect();
  std::lock_guard lock(stageMutex_);
  stage_.boxSize = size();
  stage_.visible = visible;
  stage_.devicePixelRatio = devicePixelRatioF();
  stage_.background = palette().color(QPalette::Button);
  // While no animation runs, the frame comes from the cursor held here, and
  // the box's size may have changed since the picture was set.
  if (!player_) stage_.frame = cursor_ ? VisiblePart(cursor_->Current(), size()) : QImage();
}

void PictureBox::paintEvent(QPaintEvent* /*event*/) {
  UpdateStageGeometry();
  if (paintOnScreen_) {
    if (!BindNativeWindow()) return;
    std::lock_guard lock(stageMutex_);
    const ComposedArea area =
        ComposeArea(stage_.frame, stage_.visible, stage_.devicePixelRatio, stage_.background);
    surface_->Put(area.image, area.at.topLeft());
  } else {
    QImage frame;
    QColor background;
    {
      std::lock_guard lock(stageMutex_);
      frame = stage_.frame;
      background = stage_.background;
    }
    QPainter painter(this);
    painter.fillRect(rect(), background);
    if (!frame.isNull()) painter.drawImage(QPoint(0, 0), frame);
  }
  if (picture_ && picture_->IsAnimated() && !player_) StartAnimation();
}

bool PictureBox::BindNativeWindow() {
  {
    std::lock_guard lock(stageMutex_);
    if (surface_ && surface_->HasWindow()) return true;
  }
  const WId window = internalWinId();
  if (window == 0) return false;  // not created yet: nothing on screen to draw into
  bool bound = false;
  {
    std::lock_guard lock(stageMutex_);
    if (!surface_) surface_ = XcbSurface::Connect();
    bound = surface_ && surface_->SetWindow(static_cast<std::uint32_t>(window));
  }
  if (!bound) {
    FallBackToQtPainting();
    return false;
  }
  // The native window can go away without this widget going away (a parent
  // re-created or destroyed): the thread must stop before that happens.
  if (QWindow* handle = windowHandle(); handle && handle != watchedWindow_) {
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    handle->installEventFilter(this);
    watchedWindow_ = handle;
  }
  return true;
}

void PictureBox::UnbindNativeWindow() {
  std::lock_guard lock(stageMutex_);
  if (surface_) surface_->ClearWindow();
}

void PictureBox::FallBackToQtPainting() {
  // No connection of our own, or the window's pixel format is not one the
  // surface can write: paint through Qt like on any other platform.
  StopAnimation();
  {
    std::lock_guard lock(stageMutex_);
    surface_.reset();
  }
  paintOnScreen_ = false;
  setAttribute(Qt::WA_PaintOnScreen, false);
  setAttribute(Qt::WA_NoSystemBackground, false);
  update();
}

void PictureBox::StartAnimation() {
  if (!cursor_) return;
  if (paintOnScreen_) {
    std::lock_guard lock(stageMutex_);
    if (!surface_ || !surface_->HasWindow()) return;
  }
  player_ = std::make_unique<FramePlayer>(
      std::move(cursor_), [this](const FrameCursor& cursor) { ShowNextFrame(cursor); });
}

void PictureBox::StopAnimation() {
  if (!player_) return;
  cursor_ = player_->Stop();
  player_.reset();
}

void PictureBox::ShowNextFrame(const FrameCursor& cursor) {
  QSize boxSize;
  {
    std::lock_guard lock(stageMutex_);
    boxSize = stage_.boxSize;
  }
  QImage frame = VisiblePart(cursor.Current(), boxSize);
  {
    std::lock_guard lock(stageMutex_);
    std::swap(stage_.frame, frame);  // `frame` is now the one shown before
    if (surface_ && surface_->HasWindow()) {
      // Only what changed since the last frame, and only what is on screen;
      // the background around the picture stays as the last paint left it.
      const QRect area = ChangedArea(frame, stage_.frame) & stage_.visible;
      if (!area.isEmpty()) {
        const ComposedArea composed =
            ComposeArea(stage_.frame, area, stage_.devicePixelRatio, stage_.background);
        surface_->Put(composed.image, composed.at.topLeft());
      }
      return;
    }
  }
  // One repaint request at a time: a blocked event loop does not collect a
  // queue of them. The box joins this thread before it goes away, and Qt drops
  // a request still queued for a deleted object.
  if (!updatePosted_.exchange(true)) {
    QMetaObject::invokeMethod(this, "RepaintForAnimation", Qt::QueuedConnection);
  }
}

void PictureBox::RepaintForAnimation() {
  updatePosted_ = false;
  update();
}

bool PictureBox::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::Hide:
      StopAnimation();  // goes on at the next paint
      break;
    case QEvent::WinIdChange:
      StopAnimation();
      UnbindNativeWindow();
      break;
    case QEvent::PaletteChange:
      update();
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

bool PictureBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watchedWindow_ && event->type() == QEvent::PlatformSurface &&
      static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
          QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
    StopAnimation();
    UnbindNativeWindow();
  }
  return QWidget::eventFilter(watched, event);
}
