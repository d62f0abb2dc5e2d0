#include "app/win32/event_pass.h"

#include <windows.h>

#include "app/win32/message_loop.h"

void PassPendingMessages() {
  MSG msg{};
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The quit request is the main loop's: put it back and end the pass.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    DispatchThreadMessage(msg);
  }
}
