// Builds without Wayland's client library: there is never a surface; the box
// paints through Qt and its animation asks for repaints.
#include "app/qt/wayland_surface.h"

std::unique_ptr<WaylandSurface> WaylandSurface::Connect() { return nullptr; }

std::vector<QMetaObject::Connection> WaylandSurface::WatchSurface(
    QWindow* /*window*/, QObject* /*context*/, std::function<void()> /*created*/,
    std::function<void()> /*destroyed*/) {
  return {};
}
