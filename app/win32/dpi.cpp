/*
 * Works out the display's DPI through a chain of Windows functions that are looked up at run time
 * and cached in function-local statics the first time they are needed. Any of them may be missing,
 * so every caller checks its pointer and falls back to the next source: the window's DPI, then the
 * monitor's, then the system's, then the screen DC's LOGPIXELSY, then 96. The icon loader and the
 * metric helper do the same with comctl32 and GetSystemMetrics.
 */
#include "app/win32/dpi.h"

namespace {

using GetDpiForSystemFunction = UINT(WINAPI*)();
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);
// shcore's MONITOR_DPI_TYPE: MDT_EFFECTIVE_DPI is 0.
using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
constexpr int kEffectiveDpi = 0;
using EnableNonClientDpiScalingFunction = BOOL(WINAPI*)(HWND);
using LoadIconWithScaleDownFunction = HRESULT(WINAPI*)(HINSTANCE, PCWSTR, int, int, HICON*);

template <typename Function>
Function Find(HMODULE module, const char* name) {
  // A module that is not loaded gives a null function, which callers take as "missing" and fall
  // back from.
  if (!module) return nullptr;
  // A FARPROC is a function of another type: go through a plain pointer.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// user32's functions of Windows 10, looked up once.
struct User32Dpi {
  GetDpiForSystemFunction getDpiForSystem;
  GetDpiForWindowFunction getDpiForWindow;
  GetSystemMetricsForDpiFunction getSystemMetricsForDpi;
  EnableNonClientDpiScalingFunction enableNonClientDpiScaling;
};

const User32Dpi& User32() {
  // Runs once per process; later calls return the same pointers, null ones included.
  static const User32Dpi functions = [] {
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");  // linked: always loaded
    return User32Dpi{Find<GetDpiForSystemFunction>(user32, "GetDpiForSystem"),
                     Find<GetDpiForWindowFunction>(user32, "GetDpiForWindow"),
                     Find<GetSystemMetricsForDpiFunction>(user32, "GetSystemMetricsForDpi"),
                     Find<EnableNonClientDpiScalingFunction>(user32, "EnableNonClientDpiScaling")};
  }();
  return functions;
}

// shcore's GetDpiForMonitor (Windows 8.1), looked up once. shcore is loaded
// from the system folder only, and stays for the rest of the run.
GetDpiForMonitorFunction GetDpiForMonitorOnce() {
  // A failed LoadLibraryExW passes null to Find, which returns null, so the monitor path is
  // skipped for the rest of the run.
  static const auto function = Find<GetDpiForMonitorFunction>(
      LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32), "GetDpiForMonitor");
  return function;
}

int ScreenDpi() {
  const HDC screen = GetDC(nullptr);
  // Returning 0 makes SystemDpi fall back to DisplayScale::kBaseDpi.
  if (!screen) return 0;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

}  // namespace

int SystemDpi() {
  const auto getDpiForSystem = User32().getDpiForSystem;
  // On Windows 7 GetDpiForSystem is missing, so the screen DC's LOGPIXELSY is used instead, e.g.
  // 120 at 125 %.
  const int dpi = getDpiForSystem ? static_cast<int>(getDpiForSystem()) : ScreenDpi();
  return dpi > 0 ? dpi : DisplayScale::kBaseDpi;
}

DisplayScale MonitorScale(HMONITOR monitor) {
  UINT dpiX = 0;
  UINT dpiY = 0;
  const auto getDpiForMonitor = GetDpiForMonitorOnce();
  // Only the vertical DPI is used; a failed call or a dpiY of 0 falls through to the system DPI.
  if (monitor && getDpiForMonitor &&
      SUCCEEDED(getDpiForMonitor(monitor, kEffectiveDpi, &dpiX, &dpiY)) && dpiY != 0) {
    return DisplayScale::FromDpi(static_cast<int>(dpiY));
  }
  return DisplayScale::FromDpi(SystemDpi());
}

DisplayScale PrimaryMonitorScale() {
  return MonitorScale(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
}

DisplayScale WindowScale(HWND window) {
  const auto getDpiForWindow = User32().getDpiForWindow;
  // GetDpiForWindow gives 0 for a bad window, so that case takes the monitor path like a missing
  // function; a null window reaches MonitorScale(nullptr), which ends at the system DPI.
  const UINT dpi = getDpiForWindow && window ? getDpiForWindow(window) : 0;
  if (dpi != 0) return DisplayScale::FromDpi(static_cast<int>(dpi));
  return MonitorScale(window ? MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST) : nullptr);
}

void EnableNonClientScaling(HWND window) {
  if (const auto enable = User32().enableNonClientDpiScaling) enable(window);
}

HICON LoadIconAtSize(HINSTANCE instance, int id, int size) {
  // Common Controls 6, which the manifest asks for and the window has loaded.
  static const auto loadIconWithScaleDown = Find<LoadIconWithScaleDownFunction>(
      GetModuleHandleW(L"comctl32.dll"), "LoadIconWithScaleDown");
  HICON icon = nullptr;
  if (loadIconWithScaleDown &&
      SUCCEEDED(loadIconWithScaleDown(instance, MAKEINTRESOURCEW(id), size, size, &icon))) {
    return icon;
  }
  // Loaded without LR_SHARED, so the caller owns the icon either way.
  return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0));
}

int SystemMetricForScale(int index, DisplayScale scale) {
  if (const auto getSystemMetricsForDpi = User32().getSystemMetricsForDpi) {
    return getSystemMetricsForDpi(index, static_cast<UINT>(scale.Dpi()));
  }
  // Scales the system-DPI metric in proportion, e.g. 32 at a system DPI of 96 and a scale of 144
  // DPI gives MulDiv(32, 144, 96) = 48.
  return MulDiv(GetSystemMetrics(index), scale.Dpi(), SystemDpi());
}
