// Qt 6.4: the display and the window's surface through Qt's platform native
// interface (a private header of Qt GUI); no signals for the wl_surface.
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformwindow.h>

#include <QGuiApplication>
#include <QWindow>

#include "app/qt/platform_name.h"
#include "app/qt/qt_wayland_handles.h"

wl_display* QtWaylandDisplay() {
  if (!OnWayland()) return nullptr;
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  return native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"))
                : nullptr;
}

QtWaylandWindow QtWaylandWindowOf(QWindow* window) {
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  QPlatformWindow* platformWindow = window ? window->handle() : nullptr;
  if (!native || !platformWindow) return {};
  return {static_cast<wl_surface*>(native->nativeResourceForWindow("surface", window)),
          platformWindow->devicePixelRatio(), platformWindow->frameMargins()};
}

std::vector<QMetaObject::Connection> ConnectSurfaceSignals(QWindow* /*window*/,
                                                           QObject* /*context*/,
                                                           std::function<void()> /*created*/,
                                                           std::function<void()> /*destroyed*/) {
  return {};
}
