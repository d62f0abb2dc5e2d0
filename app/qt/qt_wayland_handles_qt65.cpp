// Qt 6.5 and later: the display through the public QWaylandApplication native
// interface; the window's surface, and Qt's signals for its making and its
// end, through the window's QWaylandWindow native interface (Qt GUI's
// qplatformwindow_p.h); the scale and margins from the platform window.
#include <qpa/qplatformwindow.h>
#include <qpa/qplatformwindow_p.h>

#include <QGuiApplication>
#include <QWindow>

#include "app/qt/qt_wayland_handles.h"

namespace {

QNativeInterface::Private::QWaylandWindow* WaylandWindow(QWindow* window) {
  return window && window->handle()
             ? window->nativeInterface<QNativeInterface::Private::QWaylandWindow>()
             : nullptr;
}

}  // namespace

wl_display* QtWaylandDisplay() {
  auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QWaylandApplication>() : nullptr;
  return app ? app->display() : nullptr;
}

QtWaylandWindow QtWaylandWindowOf(QWindow* window) {
  QNativeInterface::Private::QWaylandWindow* wayland = WaylandWindow(window);
  if (!wayland) return {};
  QPlatformWindow* platformWindow = window->handle();
  return {wayland->surface(), platformWindow->devicePixelRatio(), platformWindow->frameMargins()};
}

std::vector<QMetaObject::Connection> ConnectSurfaceSignals(QWindow* window, QObject* context,
                                                           std::function<void()> created,
                                                           std::function<void()> destroyed) {
  QNativeInterface::Private::QWaylandWindow* wayland = WaylandWindow(window);
  if (!wayland) return {};
  using Signals = QNativeInterface::Private::QWaylandWindow;
  // Direct: Qt emits them on the event-loop thread, around the surface's end.
  return {QObject::connect(wayland, &Signals::surfaceCreated, context, std::move(created),
                           Qt::DirectConnection),
          QObject::connect(wayland, &Signals::surfaceDestroyed, context, std::move(destroyed),
                           Qt::DirectConnection)};
}
