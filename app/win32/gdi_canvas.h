// The Windows surface of the picture box's canvas (app/core/box_canvas.h):
// one GDI call that puts an area of the canvas on a device context, as a
// 32-bit top-down DIB, at the same place in the box's window.
#ifndef SHOW_VIEWER_APP_WIN32_GDI_CANVAS_H
#define SHOW_VIEWER_APP_WIN32_GDI_CANVAS_H

#include <windows.h>

#include "app/core/box_canvas.h"
#include "app/core/geometry.h"

// Puts `area` (box pixels, cut to the canvas) on `dc`, whose clip region
// decides what shows.
void DrawCanvas(HDC dc, const BoxCanvas& canvas, const Rect& area);

#endif
