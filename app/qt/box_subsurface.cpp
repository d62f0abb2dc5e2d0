#include "app/qt/box_subsurface.h"

#include <QPoint>
#include <QWidget>
#include <QWindow>
#include <cmath>

#include "app/qt/wayland_surface.h"

BoxSubsurface::BoxSubsurface() = default;

BoxSubsurface::~BoxSubsurface() = default;

QWindow* BoxSubsurface::Place(QWidget& box, bool hasPicture) {
  if (stage_ == Stage::kNotMade) {
    // Until the first picture, Qt's painting of the background is all there
    // is to show: the start-up does not wait for the compositor.
    if (!hasPicture) return nullptr;
    stage_ = Stage::kInUse;
    owned_ = WaylandSurface::Connect();
    published_.store(owned_.get(), std::memory_order_release);
  }
  if (!owned_ || stage_ != Stage::kInUse) return nullptr;
  QWidget* top = box.window();
  QWindow* handle = top->windowHandle();
  const qreal ratio = box.devicePixelRatioF();
  const QPoint at = box.mapTo(top, QPoint(0, 0));
  const Point origin{static_cast<int>(std::lround(at.x() * ratio)),
                     static_cast<int>(std::lround(at.y() * ratio))};
  if (!handle || !owned_->SetWindow(handle, origin)) return nullptr;
  return handle;
}

void BoxSubsurface::Show(const BoxCanvas& canvas) {
  // No buffer for this canvas: Qt's painting, which has just drawn it, and
  // repaints for the animation from now on (once this paint is over: the
  // animation thread may be waiting for the subsurface right now).
  if (!owned_->Show(canvas)) stage_ = Stage::kShowFailed;
}

void BoxSubsurface::GiveUp() {
  stage_ = Stage::kGivenUp;
  owned_->ClearWindow();
}

void BoxSubsurface::TakeAway() {
  if (owned_) owned_->ClearWindow();
}

bool BoxSubsurface::HasWindow() const { return owned_ && owned_->HasWindow(); }

Rect BoxSubsurface::ShownPixels() const { return owned_ ? owned_->ShownPixels() : Rect{}; }

BoxSubsurface::Frame BoxSubsurface::PutFrame(const BoxCanvas& canvas, const Rect& area) {
  // A failed frame (no buffer could be made) hides the subsurface; the box's
  // repaint then shows the frame through Qt, and that paint gives up the
  // subsurface.
  WaylandSurface* wayland = published_.load(std::memory_order_acquire);
  if (!wayland || !wayland->PutFrame(canvas, area)) return Frame::kNotShown;
  // The window's own drawing shows the edge pixels that the subsurface
  // leaves out.
  return Intersect(wayland->ShownPixels(), area) == area ? Frame::kShown : Frame::kShownButEdges;
}

void BoxSubsurface::AwaitFrame(std::stop_token stop) {
  WaylandSurface* wayland = published_.load(std::memory_order_acquire);
  if (wayland && wayland->HasWindow()) wayland->AwaitFrame(stop);
}
