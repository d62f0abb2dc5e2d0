/*
 * Tells the X11 and Wayland plugins apart by comparing Qt's platform name.
 */
#include "app/qt/platform_name.h"

#include <QGuiApplication>
#include <QLatin1String>

bool OnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }
