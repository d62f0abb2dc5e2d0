// The display scale on Windows. The program is per-monitor DPI aware (its
// manifest): it lays its window out for the DPI of the monitor that shows it.
//
// One chain of sources gives that DPI on every version of Windows, for the
// window's first place as for its layout, so that the two always agree:
// the window's own DPI (GetDpiForWindow, Windows 10 1607), else the DPI of
// the monitor (shcore's GetDpiForMonitor, Windows 8.1), else the system DPI
// (GetDpiForSystem, or the screen's LOGPIXELSY on Windows 7). The functions
// of newer versions are looked up at run time, so that the program still
// starts where they are missing. A scale from a DPI outside 96 to 480, or for
// a monitor that cannot be found, is 100 % (DisplayScale::FromDpi).
// Event-loop thread.
#ifndef SHOW_VIEWER_APP_WIN32_DPI_H
#define SHOW_VIEWER_APP_WIN32_DPI_H

#include <windows.h>

#include "app/core/geometry.h"

// The DPI that the system's stock objects (DEFAULT_GUI_FONT) and unscaled
// metrics are made for, as the system reports it (96 when it reports none).
int SystemDpi();
// The scale of `monitor`: its DPI, else the system's. The window's first
// place and size take the primary monitor's (PrimaryMonitorScale).
DisplayScale MonitorScale(HMONITOR monitor);
DisplayScale PrimaryMonitorScale();
// The scale of `window`: its own DPI, else that of the monitor that shows
// it (MonitorScale), else the system's.
DisplayScale WindowScale(HWND window);
// GetSystemMetrics(index) at `scale` (an icon's size, say).
int SystemMetricForScale(int index, DisplayScale scale);
// Has the system scale the caption bar, menu and frame of top-level `window`
// with its DPI, as a window that is per-monitor aware v1 (Windows 10 1607)
// needs; v2 does it by itself. For WM_NCCREATE. Nothing happens where the
// function is missing.
void EnableNonClientScaling(HWND window);
// Icon resource `id` of `instance` at `size` x `size` pixels: that size from
// the resource, or else scaled down from the next larger one
// (LoadIconWithScaleDown, of Common Controls 6); where that is missing, the
// size that LoadImage picks. The caller destroys it (DestroyIcon); null when
// it cannot be loaded.
HICON LoadIconAtSize(HINSTANCE instance, int id, int size);

#endif
