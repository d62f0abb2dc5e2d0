#include "app/qt/picture_box.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPlatformSurfaceEvent>
#include <QWindow>
#include <cmath>
#include <utility>

#include "app/core/picture_description.h"
#include "app/qt/accessible_roles.h"
#include "app/qt/platform_name.h"
#include "app/qt/qt_rect.h"
#include "app/qt/subsurface_placement.h"
#include "app/qt/wayland_surface.h"
#include "app/qt/xcb_surface.h"

namespace {

// The canvas as an image over its pixels (valid while the canvas is locked
// and unchanged), at the box's device pixel ratio.
QImage CanvasImage(const BoxCanvas& canvas, qreal devicePixelRatio) {
  const Rect& at = canvas.Area();
  if (at.IsEmpty()) return QImage();
  QImage image(reinterpret_cast<const uchar*>(canvas.Row(0)), at.Width(), at.Height(),
               qsizetype{at.Width()} * 4, QImage::Format_RGB32);
  image.setDevicePixelRatio(devicePixelRatio);
  return image;
}

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
  InstallAccessibleRoles();
  setAccessibleName(QString::fromUtf8(kPictureBoxName));
  setAccessibleDescription(QString::fromStdString(PictureDescription(model_.Facts())));
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);  // paintEvent covers every pixel itself
  if (OnX11()) {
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
  model_.StopAnimation();
  WatchWindow(nullptr);
  xcb_.reset();           // closes the box's own connection
  waylandOwned_.reset();  // takes the subsurface away
}

void PictureBox::SetPicture(Bytes bytes, Text account) {
  model_.SetPicture(std::move(bytes), std::move(account));
  const QString description = QString::fromStdString(PictureDescription(model_.Facts()));
  if (description == accessibleDescription()) return;
  setAccessibleDescription(description);
  // A screen reader that listens hears of the change.
  QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&changed);
}

void PictureBox::contextMenuEvent(QContextMenuEvent* event) {
  emit MenuRequested(event->globalPos());
  event->accept();
}

bool PictureBox::DrawsOnItsOwnSurface() const {
  return (xcb_ && xcb_->HasWindow()) || (waylandOwned_ && waylandOwned_->HasWindow());
}

QPaintEngine* PictureBox::paintEngine() const {
  return paintOnScreen_ ? nullptr : QWidget::paintEngine();
}

void PictureBox::UpdateLook() {
  const qreal ratio = devicePixelRatioF();
  const QRect visible = isVisible() ? visibleRegion().boundingRect() & rect() : rect();
  BoxLook look;
  // Device pixels that the visible part touches at all.
  look.visible = {static_cast<int>(std::floor(visible.left() * ratio)),
                  static_cast<int>(std::floor(visible.top() * ratio)),
                  static_cast<int>(std::ceil((visible.right() + 1) * ratio)),
                  static_cast<int>(std::ceil((visible.bottom() + 1) * ratio))};
  look.scale = DisplayScale::FromFactor(ratio);
  look.background = palette().color(QPalette::Button).rgb() & 0xFFFFFFu;
  model_.SetLook(look);
}

void PictureBox::paintEvent(QPaintEvent* event) {
  UpdateLook();
  if (paintOnScreen_) {
    if (!BindNativeWindow()) return;
    model_.Paint([this](const BoxCanvas& canvas) { xcb_->Put(canvas, canvas.Area()); });
    return;
  }
  const qreal ratio = devicePixelRatioF();
  // A repaint of only the edges that the subsurface leaves out: the
  // subsurface has the frame already.
  const bool edgesOnly = !edgesLeftToQt_.isEmpty() && (event->region() - edgesLeftToQt_).isEmpty();
  edgesLeftToQt_ = QRegion();
  model_.Paint([this, ratio, edgesOnly](const BoxCanvas& canvas) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgb(canvas.Background()));
    const QImage image = CanvasImage(canvas, ratio);
    if (!image.isNull())
      painter.drawImage(QPointF(canvas.Area().left / ratio, canvas.Area().top / ratio), image);
    if (!edgesOnly) PutOnSubsurface(canvas);
  });
  if (waylandFailed_) GiveUpSubsurface();
}

void PictureBox::PutOnSubsurface(const BoxCanvas& canvas) {
  if (!waylandTried_) {
    // Until the first picture, Qt's painting of the background is all there
    // is to show: the start-up does not wait for the compositor.
    if (!model_.HasPicture()) return;
    waylandTried_ = true;
    waylandOwned_ = WaylandSurface::Connect();
    wayland_.store(waylandOwned_.get(), std::memory_order_release);
  }
  WaylandSurface* wayland = waylandOwned_.get();
  if (!wayland || waylandGivenUp_) return;
  QWidget* top = window();
  QWindow* handle = top->windowHandle();
  const qreal ratio = devicePixelRatioF();
  const QPoint at = mapTo(top, QPoint(0, 0));
  const Point origin{static_cast<int>(std::lround(at.x() * ratio)),
                     static_cast<int>(std::lround(at.y() * ratio))};
  if (!handle || !wayland->SetWindow(handle, origin)) return;
  WatchWindow(handle);
  // No buffer for this canvas: Qt's painting, which has just drawn it, and
  // repaints for the animation from now on (once this paint is over: the
  // animation thread may be waiting for the subsurface right now).
  if (!wayland->Show(canvas)) waylandFailed_ = true;
}

void PictureBox::GiveUpSubsurface() {
  waylandFailed_ = false;
  waylandGivenUp_ = true;
  model_.StopAnimation();
  waylandOwned_->ClearWindow();
  update();
}

void PictureBox::TakeSubsurfaceAway() {
  model_.StopAnimation();
  if (waylandOwned_) waylandOwned_->ClearWindow();
}

void PictureBox::WatchWindow(QWindow* window) {
  if (window == watchedWindow_) return;
  if (watchedWindow_) {
    watchedWindow_->removeEventFilter(this);
    for (const QMetaObject::Connection& c : watchedSignals_) disconnect(c);
    watchedSignals_.clear();
  }
  watchedWindow_ = window;
  if (!window) return;
  window->installEventFilter(this);
  // Qt's Wayland plugin destroys the window's wl_surface when the window is
  // hidden, before any hide event; visibleChanged comes first. Where Qt says
  // so itself, a surface's end and a new one are taken from Qt's signals: the
  // subsurface goes with the old surface and comes back on the new one at the
  // next paint.
  watchedSignals_ = WaylandSurface::WatchSurface(
      window, this, [this] { update(); }, [this] { TakeSubsurfaceAway(); });
  watchedSignals_.push_back(connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
    if (!visible) TakeSubsurfaceAway();
  }));
}

void PictureBox::Put(const BoxCanvas& canvas, const Rect& area) {
  if (xcb_ && xcb_->HasWindow()) {
    xcb_->Put(canvas, area);
    return;
  }
  // A failed frame (no buffer could be made) hides the subsurface; the
  // repaint below shows the frame through Qt, and that paint gives up the
  // subsurface.
  WaylandSurface* wayland = wayland_.load(std::memory_order_acquire);
  if (wayland && wayland->PutFrame(canvas, area)) {
    // The window's own drawing shows the edge pixels that the subsurface
    // leaves out: those are repainted through Qt.
    if (!(Intersect(wayland->ShownPixels(), area) == area)) repaintWake_.Wake();
    return;
  }
  repaintAll_ = true;
  // One repaint request at a time: a blocked event loop does not collect a
  // queue of them. The wake-up belongs to the box, which joins this thread
  // before it goes away.
  repaintWake_.Wake();
}

void PictureBox::RepaintForThread() {
  const Rect shown = waylandOwned_ ? waylandOwned_->ShownPixels() : Rect{};
  if (repaintAll_.exchange(false) || shown.IsEmpty()) {
    update();
    return;
  }
  // Qt repaints everything around the units wholly under the subsurface.
  const Rect under = UnitsWhollyUnder(shown, devicePixelRatioF());
  edgesLeftToQt_ = QRegion(rect()) - QRegion(ToQRect(under));
  update(edgesLeftToQt_);
}

void PictureBox::RepaintLater() { update(); }

void PictureBox::AwaitFrame(std::stop_token stop) {
  WaylandSurface* wayland = wayland_.load(std::memory_order_acquire);
  if (wayland && wayland->HasWindow()) wayland->AwaitFrame(stop);
}

bool PictureBox::BindNativeWindow() {
  // Not bound means no animation runs (it starts only after a paint that drew
  // through the surface, and stops before the surface is unbound).
  if (xcb_ && xcb_->HasWindow()) return true;
  const WId window = internalWinId();
  if (window == 0) return false;  // not created yet: nothing on screen to draw into
  if (!xcb_) xcb_ = XcbSurface::Connect();
  if (!xcb_ || !xcb_->SetWindow(static_cast<std::uint32_t>(window))) {
    FallBackToQtPainting();
    return false;
  }
  // The native window can go away without this widget going away (a parent
  // re-created or destroyed): the thread must stop before that happens.
  if (QWindow* handle = windowHandle()) WatchWindow(handle);
  return true;
}

void PictureBox::UnbindNativeWindow() {
  model_.StopAnimation();
  if (xcb_) xcb_->ClearWindow();
}

void PictureBox::FallBackToQtPainting() {
  // No connection of our own, or the window's pixel format is not one the
  // surface can write: paint through Qt like on any other platform.
  model_.StopAnimation();
  xcb_.reset();
  paintOnScreen_ = false;
  setAttribute(Qt::WA_PaintOnScreen, false);
  setAttribute(Qt::WA_NoSystemBackground, false);
  update();
}

bool PictureBox::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::Hide:
      // Goes on at the next paint; a subsurface would stay on the screen.
      TakeSubsurfaceAway();
      break;
    case QEvent::WinIdChange:
      UnbindNativeWindow();
      break;
    case QEvent::PaletteChange:
      update();
      break;
    case QEvent::ScreenChangeInternal:
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    case QEvent::DevicePixelRatioChange:
#endif
      // Another scale (the window went to another monitor): the animation
      // stops and the box is composed anew at once, so that no frame at the
      // old scale is drawn after the change.
      UpdateLook();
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
    UnbindNativeWindow();
    TakeSubsurfaceAway();
    // The platform window that Qt makes next is another object with signals
    // of its own: the next paint watches the window anew.
    WatchWindow(nullptr);
  }
  return QWidget::eventFilter(watched, event);
}
