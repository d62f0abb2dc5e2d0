// Rectangles between the app core and Windows: the core's Rect and GDI's RECT
// hold the same four edges (left and top inside, right and bottom outside),
// so each converts to the other unchanged.
#ifndef SHOW_VIEWER_APP_WIN32_RECT_CONVERSION_H
#define SHOW_VIEWER_APP_WIN32_RECT_CONVERSION_H

#include <windows.h>

#include "app/core/geometry.h"

inline Rect FromRECT(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }
inline RECT ToRECT(const Rect& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

#endif
