// bare_window_win32: the reference for the Windows program's start-up time.
// A plain Win32 window with the tool's caption, frame, outer size and place
// (centred on the screen) and nothing in it: RegisterClass, CreateWindow,
// ShowWindow, and the message loop.
// bench/windows/run-bench times both from process start to the window being
// on the screen. Esc closes it.
#include <windows.h>

namespace {

constexpr int kWidth = 334;  // the tool's outer size
constexpr int kHeight = 298;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) {
        DestroyWindow(window);
        return 0;
      }
      break;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"BareWindow";
  if (RegisterClassW(&windowClass) == 0) return 1;

  // The same caption as the tool's: "Vistrel Ombrun" + 制作 + " " + the account.
  const wchar_t* caption = L"Vistrel Ombrun\u5236\u4F5C " BARE_WINDOW_MAKER_ACCOUNT;
  const int left = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, caption, WS_CAPTION | WS_SYSMENU,
                                left, top, kWidth, kHeight, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  ShowWindow(window, show);
  UpdateWindow(window);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
