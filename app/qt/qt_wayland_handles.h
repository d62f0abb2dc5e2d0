// Qt's own Wayland objects that the picture box's subsurface hangs on: the
// application's wl_display, a window's wl_surface with its scale and its
// decoration's margins, and Qt's word that it has made or destroyed that
// wl_surface. Two builds of it, chosen by the build for the Qt at hand: Qt 6.5
// and later (the public QNativeInterface::QWaylandApplication for the display,
// the window's QWaylandWindow native interface for the surface and its
// signals), or Qt 6.4's QPlatformNativeInterface. Event-loop thread only.
#ifndef SHOW_VIEWER_APP_QT_QT_WAYLAND_HANDLES_H
#define SHOW_VIEWER_APP_QT_QT_WAYLAND_HANDLES_H

#include <QMargins>
#include <QMetaObject>
#include <functional>
#include <vector>

class QObject;
class QWindow;
struct wl_display;
struct wl_surface;

// Qt's connection; null when the application does not run on Qt's Wayland
// platform.
wl_display* QtWaylandDisplay();

// What a window shows on the compositor: its wl_surface (null while it has
// none: not created, hidden), the device pixels per surface unit of its
// buffer (Qt's devicePixelRatio for the platform window: 1, 2, or 1.25 with a
// fractional scale) and the margins of Qt's own decoration around the client
// area, in surface units.
struct QtWaylandWindow {
  wl_surface* surface = nullptr;
  double scale = 1;
  QMargins margins;
};
QtWaylandWindow QtWaylandWindowOf(QWindow* window);

// Calls `created` after Qt has made the window a new wl_surface and
// `destroyed` when Qt destroys it, on the event-loop thread, for as long as
// `context` lives. Where Qt has no such signals (Qt 6.4) nothing is connected:
// there the window's surface lives exactly from its show to its hide or the
// platform window's end, which QWindow and QPlatformSurfaceEvent report.
std::vector<QMetaObject::Connection> ConnectSurfaceSignals(QWindow* window, QObject* context,
                                                           std::function<void()> created,
                                                           std::function<void()> destroyed);

#endif
