// The event pass that WebRequest runs before each read: it handles every
// pending message without waiting, and a quit request, whether it was there
// before the pass or made during it, stays in the queue for the main loop.
#include "app/win32/event_pass.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

constexpr UINT kLater = WM_APP + 7;
constexpr UINT kQuitNow = WM_APP + 8;  // wParam: the exit code

int latersHandled = 0;

LRESULT CALLBACK CountingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kLater) {
    ++latersHandled;
    return 0;
  }
  if (message == kQuitNow) {
    PostQuitMessage(static_cast<int>(wParam));
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST(EventPassTest, HandlesWhatIsPendingAndLeavesTheQuitRequestToTheMainLoop) {
  HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProcedure));
  enum class Quit { BeforeThePass, DuringThePass };
  for (Quit when : {Quit::BeforeThePass, Quit::DuringThePass}) {
    const int code = when == Quit::BeforeThePass ? 7 : 8;
    latersHandled = 0;
    if (when == Quit::BeforeThePass) {
      PostQuitMessage(code);
    } else {
      PostMessageW(window, kQuitNow, static_cast<WPARAM>(code), 0);  // handled in the pass
    }
    PostMessageW(window, kLater, 0, 0);
    PassPendingMessages();
    PassPendingMessages();  // a second pass stops at the same quit request
    EXPECT_EQ(latersHandled, 1) << code;
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) << code;
    EXPECT_EQ(msg.message, UINT{WM_QUIT});
    EXPECT_EQ(msg.wParam, WPARAM(code));
  }
  DestroyWindow(window);
}

TEST(EventPassTest, ReturnsAtOnceWhenNothingIsPending) {
  MSG msg{};
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  PassPendingMessages();  // would wait for ever if it waited for a message
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

}  // namespace
