// Platforms without X11: there is never a surface; the box paints through Qt.
#include "app/picturebox/xcb_surface.h"

std::unique_ptr<XcbSurface> XcbSurface::Connect() { return nullptr; }
