#include "app/win32/window_keys.h"

namespace {

bool Held(int key) { return (GetKeyState(key) & 0x8000) != 0; }

}  // namespace

bool HandleWindowKey(HWND window, const MSG& msg) {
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
    default:
      return false;
  }
}
