#include "app/qt/picture_box.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QEvent>
#include <QPaintEvent>
#include <QPalette>
#include <QPlatformSurfaceEvent>
#include <QWindow>
#include <cmath>
#include <utility>

#include "app/core/picture_description.h"
#include "app/qt/accessible_roles.h"
#include "app/qt/box_qt_painting.h"
#include "app/qt/wayland_surface.h"

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
  InstallAccessibleRoles();
  setAccessibleName(QString::fromUtf8(kPictureBoxName));
  setAccessibleDescription(QString::fromStdString(PictureDescription(model_.Facts())));
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);  // paintEvent covers every pixel itself
  // On X11, a native window that only this box draws into. The box's own X
  // connection is made at the first paint, not while the window is still
  // being built.
  x11_.SetUp();
}

PictureBox::~PictureBox() {
  model_.StopAnimation();
  WatchWindow(nullptr);
  // The units go after this: the X connection, then the subsurface.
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
  return x11_.HasWindow() || subsurface_.HasWindow();
}

QPaintEngine* PictureBox::paintEngine() const {
  return x11_.PaintsOnScreen() ? nullptr : QWidget::paintEngine();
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
  if (x11_.PaintsOnScreen()) {
    if (!BindNativeWindow()) return;
    model_.Paint([this](const BoxCanvas& canvas) { x11_.Put(canvas, canvas.Area()); });
    return;
  }
  // A repaint of only the edges that the subsurface leaves out: the
  // subsurface has the frame already.
  const bool edgesOnly = repaints_.PaintsOnlyEdges(event->region());
  model_.Paint([this, edgesOnly](const BoxCanvas& canvas) {
    PaintCanvasWithQt(*this, canvas);
    if (!edgesOnly) PutOnSubsurface(canvas);
  });
  if (subsurface_.ShowFailed()) {
    // Qt's painting, which has just drawn the canvas, and repaints for the
    // animation from now on.
    model_.StopAnimation();
    subsurface_.GiveUp();
    update();
  }
}

void PictureBox::PutOnSubsurface(const BoxCanvas& canvas) {
  QWindow* window = subsurface_.Place(*this, model_.HasPicture());
  if (!window) return;
  WatchWindow(window);
  subsurface_.Show(canvas);
}

void PictureBox::TakeSubsurfaceAway() {
  model_.StopAnimation();
  subsurface_.TakeAway();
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
  if (x11_.HasWindow()) {
    x11_.Put(canvas, area);
    return;
  }
  switch (subsurface_.PutFrame(canvas, area)) {
    case BoxSubsurface::Frame::kShown:
      break;
    case BoxSubsurface::Frame::kShownButEdges:
      repaints_.AskEdges();
      break;
    case BoxSubsurface::Frame::kNotShown:
      // A failed frame: the repaint shows it through Qt, and that paint
      // gives up the subsurface.
      repaints_.AskWhole();
      break;
  }
}

void PictureBox::RepaintLater() { update(); }

void PictureBox::AwaitFrame(std::stop_token stop) { subsurface_.AwaitFrame(stop); }

bool PictureBox::BindNativeWindow() {
  // Not bound means no animation runs (it starts only after a paint that drew
  // through the surface, and stops before the surface is unbound).
  if (x11_.HasWindow()) return true;
  switch (x11_.Bind()) {
    case BoxX11Window::Binding::kBound:
      // The native window can go away without this widget going away (a
      // parent re-created or destroyed): the thread must stop before that
      // happens.
      if (QWindow* handle = windowHandle()) WatchWindow(handle);
      return true;
    case BoxX11Window::Binding::kNoWindowYet:
      return false;  // nothing on screen to draw into yet
    case BoxX11Window::Binding::kUnusable:
      break;
  }
  // No connection of our own, or the window's pixel format is not one the
  // surface can write: paint through Qt like on any other platform.
  model_.StopAnimation();
  x11_.FallBackToQtPainting();
  return false;
}

void PictureBox::UnbindNativeWindow() {
  model_.StopAnimation();
  x11_.Unbind();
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
