// Platforms without X11: there is never a surface; the box paints through Qt.
#include "app/qt/xcb_surface.h"

std::unique_ptr<XcbSurface> XcbSurface::Connect() { return nullptr; }
