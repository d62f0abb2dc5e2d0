// The display scale on Windows. The program is per-monitor DPI aware (its
// manifest): it lays its window out for the DPI of the monitor that shows it.
// The functions that tell that DPI came with Windows 10 (GetDpiForWindow,
// GetSystemMetricsForDpi, GetDpiForSystem) and 8.1 (shcore's
// GetDpiForMonitor); they are looked up at run time, so that the program
// still starts on Windows 7, where each answer falls back to the system DPI
// (the screen's LOGPIXELSY). A scale from a DPI outside 96 to 480, or for a
// monitor that cannot be found, is 100 % (DisplayScale::FromDpi).
// Event-loop thread.
#ifndef SHOW_VIEWER_APP_WIN32_DPI_H
#define SHOW_VIEWER_APP_WIN32_DPI_H

#include <windows.h>

#include "app/core/geometry.h"

// The DPI that the system's stock objects (DEFAULT_GUI_FONT) and unscaled
// metrics are made for, as the system reports it (96 when it reports none).
int SystemDpi();
// The primary monitor's, for the window's first place and size.
DisplayScale PrimaryMonitorScale();
// The monitor's that shows `window`.
DisplayScale WindowScale(HWND window);
// GetSystemMetrics(index) at `scale` (an icon's size, say).
int SystemMetricForScale(int index, DisplayScale scale);
// Icon resource `id` of `instance` at `size` x `size` pixels: that size from
// the resource, or else scaled down from the next larger one
// (LoadIconWithScaleDown, of Common Controls 6); where that is missing, the
// size that LoadImage picks. The caller destroys it (DestroyIcon); null when
// it cannot be loaded.
HICON LoadIconAtSize(HINSTANCE instance, int id, int size);

#endif
