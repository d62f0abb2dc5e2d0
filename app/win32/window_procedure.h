// The window procedure of a window class whose every window belongs to one
// C++ object: CreateWindowExW's last argument is that object. WM_NCCREATE
// ties the window to it (GWLP_USERDATA, and the object's window_ member), and
// from then on each message goes to the object's OnMessage member, WM_NCDESTROY
// included, after which the tie is undone (GWLP_USERDATA back to 0, window_
// null). Before the tie and after it, the default procedure answers. The
// owner class names this template its friend.
#ifndef SHOW_VIEWER_APP_WIN32_WINDOW_PROCEDURE_H
#define SHOW_VIEWER_APP_WIN32_WINDOW_PROCEDURE_H

#include <windows.h>

template <typename Owner>
LRESULT CALLBACK OwnedWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* owner = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
    owner->window_ = window;
  }
  auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!owner) return DefWindowProcW(window, message, wParam, lParam);
  const LRESULT result = owner->OnMessage(message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    owner->window_ = nullptr;
  }
  return result;
}

#endif
