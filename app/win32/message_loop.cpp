/*
 * Takes the thread's messages until WM_QUIT and routes each one: those for the main window or its
 * controls meet its keys and IsDialogMessage first.
 */
#include "app/win32/message_loop.h"

#include "app/win32/main_window.h"
#include "app/win32/window_keys.h"

void DispatchThreadMessage(MSG& msg) {
  // GA_ROOT finds the top-level window of a control's message.
  HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  if (root && MainWindow::IsMainWindow(root)) {
    if (HandleWindowKey(root, msg)) return;
    if (IsDialogMessageW(root, &msg)) return;  // dispatched there
  }
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

int RunMessageLoop() {
  MSG msg{};
  for (;;) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) return static_cast<int>(msg.wParam);  // WM_QUIT
    if (got == -1) return -1;                           // the queue itself failed
    DispatchThreadMessage(msg);
  }
}
