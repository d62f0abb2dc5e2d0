// The Windows window tests: GoogleTest with the program's event pass
// installed, as the program's start-up installs it.
//
// Under Wine a process takes its display driver from the desktop's manager
// process, which the prefix's processes share. One that some process without
// a display started a moment ago (it ends a second after its last process)
// gives a process that starts meanwhile no driver at all, so not one window.
// The tests then end at once with kNoWindowsYet, before any test has run, and
// run_on_x11.cmake runs them again a little later.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

#include "app/win32/event_pass.h"
#include "web/event_pass.h"

namespace {

constexpr int kNoWindowsYet = 75;

bool CanMakeWindows() {
  HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  if (!probe) return false;
  DestroyWindow(probe);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!CanMakeWindows()) {
    std::fprintf(stderr, "No window can be made in this Wine session yet.\n");
    return kNoWindowsYet;
  }
  SetEventPassHook(&PassPendingMessages);
  return RUN_ALL_TESTS();
}
