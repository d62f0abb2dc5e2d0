#include "app/win32/window_keys.h"

#include "app/win32/picture_actions.h"

namespace {

bool Held(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// The Menu key, or Shift+F10 (F10 comes as a system key).
bool IsContextMenuKey(const MSG& msg) {
  return msg.wParam == VK_APPS ||
         (msg.wParam == VK_F10 && Held(VK_SHIFT) && !Held(VK_CONTROL) && !Held(VK_MENU));
}

bool IsTextField(HWND control) {
  return (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0;
}

}  // namespace

bool HandleWindowKey(HWND window, const MSG& msg) {
  const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
  const bool up = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
  if ((down || up) && IsContextMenuKey(msg) && msg.hwnd != window && !IsTextField(msg.hwnd)) {
    // Opened at the press; the release is taken too, so that the system
    // makes no second menu of it.
    if (down) SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(msg.hwnd), -1);
    return true;
  }
  if (msg.message != WM_KEYDOWN) return false;
  switch (msg.wParam) {
    case VK_ESCAPE:
      // The key state is the one of this message, as the queue delivered it.
      if (Held(VK_CONTROL) || Held(VK_SHIFT) || Held(VK_MENU)) return false;
      SendMessageW(window, WM_CLOSE, 0, 0);
      return true;
    case VK_RETURN:
    case VK_F1:
      // Not translated either: no WM_CHAR for Enter, no help request for F1.
      return true;
    case 'S':
      if (!Held(VK_CONTROL) || Held(VK_SHIFT) || Held(VK_MENU)) return false;
      // Not translated: no Ctrl+S character reaches the edit box.
      SendMessageW(window, WM_COMMAND, MAKEWPARAM(kSavePictureCommand, 1), 0);
      return true;
    default:
      return false;
  }
}
