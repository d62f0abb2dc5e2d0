// bare_window_win32: the reference for the Windows program's start-up time.
// A plain Win32 window with the tool's caption, frame, outer size and place
// (centred on the screen) and nothing in it: RegisterClass, CreateWindow,
// ShowWindow, and the message loop. Sizes and places are the tool's at the
// screen's DPI (LOGPIXELSY), scaled from 96 as the tool scales them.
// Built with BARE_WINDOW_CONTROLS=1 (bare_controls_win32) it also holds the
// tool's three controls as the tool makes them: Common Controls 6 through the
// same manifest, a label, an edit box and a button with their Chinese texts,
// all in DEFAULT_GUI_FONT (made by the system for its DPI). That is the least
// the tool's window pays on a given
// system, since loading the controls' library and the fonts for their text
// costs the same in any program.
// bench/windows/window-figures times them from process start to the window
// being on the screen. Esc closes it.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

namespace {

constexpr int kWidth = 334;  // the tool's outer size at 96 DPI
constexpr int kHeight = 298;
constexpr bool kWithControls = BARE_WINDOW_CONTROLS;

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

void CreateControls(HINSTANCE instance, HWND window, int dpi) {
  struct Control {
    DWORD exStyle;
    const wchar_t* className;
    const wchar_t* text;
    DWORD style;
    RECT rect;  // the tool's places
  };
  const Control controls[] = {
      {0, L"STATIC", L"\u8F93\u5165QQ", SS_LEFTNOWORDWRAP | SS_CENTERIMAGE, {0, 8, 56, 32}},
      {WS_EX_CLIENTEDGE, L"EDIT", L"", WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, {56, 8, 192, 32}},
      {0,
       L"BUTTON",
       L"QQ\u79C0\u67E5\u770B",
       WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE,
       {200, 8, 296, 32}},
  };
  const auto font = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
  SendMessageW(window, WM_SETFONT, font, FALSE);
  for (const Control& control : controls) {
    const int left = MulDiv(control.rect.left, dpi, 96);
    const int top = MulDiv(control.rect.top, dpi, 96);
    HWND child = CreateWindowExW(
        control.exStyle, control.className, control.text, WS_CHILD | WS_VISIBLE | control.style,
        left, top, MulDiv(control.rect.right, dpi, 96) - left,
        MulDiv(control.rect.bottom, dpi, 96) - top, window, nullptr, instance, nullptr);
    SendMessageW(child, WM_SETFONT, font, FALSE);
  }
}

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
  if constexpr (kWithControls) {
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&classes);
  }
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"BareWindow";
  if (RegisterClassW(&windowClass) == 0) return 1;

  // The same caption as the tool's: "Vistrel Ombrun" + 制作 + " " + the account.
  const wchar_t* caption = L"Vistrel Ombrun\u5236\u4F5C " BARE_WINDOW_MAKER_ACCOUNT;
  const int dpi = ScreenDpi();
  const int width = MulDiv(kWidth, dpi, 96);
  const int height = MulDiv(kHeight, dpi, 96);
  const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, caption, WS_CAPTION | WS_SYSMENU,
                                left, top, width, height, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  if constexpr (kWithControls) CreateControls(instance, window, dpi);
  ShowWindow(window, show);
  UpdateWindow(window);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
