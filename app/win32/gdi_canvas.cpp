#include "app/win32/gdi_canvas.h"

void DrawCanvas(HDC dc, const BoxCanvas& canvas, const Rect& wanted) {
  const Rect& at = canvas.Area();
  const Rect area = Intersect(wanted, at);
  if (!dc || area.IsEmpty()) return;
  // The DIB handed over is the canvas's rows from the area's top row down,
  // top-down, so that its origin is that row whichever way GDI counts rows.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = at.Width();
  info.bmiHeader.biHeight = -area.Height();  // negative: rows top to bottom
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, area.left, area.top, static_cast<DWORD>(area.Width()),
                    static_cast<DWORD>(area.Height()), area.left - at.left, 0, 0,
                    static_cast<UINT>(area.Height()), canvas.Row(area.top - at.top), &info,
                    DIB_RGB_COLORS);
}
