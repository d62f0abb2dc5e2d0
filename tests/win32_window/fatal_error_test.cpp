// The fatal-error path: one message box with the error's text, then exit code
// -1; an allocation that cannot be met ends the process through that box,
// naming the byte count; the nothrow and aligned allocation forms keep their
// promises on Windows' C library.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

#include "app/win32/fatal_error_box.h"
#include "common/fatal_error.h"

namespace {

// Prints the caption and every text of the first message box that shows on
// this thread to standard error, as UTF-8, and presses OK.
void CALLBACK DismissTheBox(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM found) {
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        if (std::wstring(name) != L"#32770" || !IsWindowVisible(window)) return TRUE;
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&box));
  if (!box) return;
  KillTimer(nullptr, timer);
  std::wstring texts;
  auto add = [&texts](HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    texts += std::wstring(L"[") + text + L"]";
  };
  add(box);
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    add(child);
  }
  char utf8[4096] = {};
  WideCharToMultiByte(CP_UTF8, 0, texts.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
  std::fprintf(stderr, "box: %s\n", utf8);
  std::fflush(stderr);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
}

void DismissTheBoxWhenItShows() { SetTimer(nullptr, 0, 20, &DismissTheBox); }

TEST(FatalErrorBoxDeathTest, ShowsOneBoxWithTheMessageThenEndsWithMinusOne) {
  EXPECT_EXIT(
      {
        DismissTheBoxWhenItShows();
        PostQuitMessage(0);  // as if the window had just been closed
        ShowFatalErrorBox("Loading the start window failed. \xE6\x8F\x90\xE7\xA4\xBA");
      },
      testing::ExitedWithCode(-1),
      // One line: one box.
      "^box: \\[Show Viewer\\].*\\[Loading the start window failed\\. "
      "\xE6\x8F\x90\xE7\xA4\xBA\\].*\\n$");
}

TEST(FatalErrorBoxDeathTest, FatalErrorGoesThroughTheBox) {
  EXPECT_EXIT(
      {
        DismissTheBoxWhenItShows();
        SetFatalErrorHandler(&ShowFatalErrorBox);
        FatalError("wininet.dll: InternetOpenA is missing");
      },
      testing::ExitedWithCode(-1), "box: .*\\[wininet\\.dll: InternetOpenA is missing\\]");
}

TEST(OutOfMemoryDeathTest, AnAllocationThatCannotBeMetEndsThroughTheBoxNamingTheBytes) {
  EXPECT_EXIT(
      {
        DismissTheBoxWhenItShows();
        SetFatalErrorHandler(&ShowFatalErrorBox);
        volatile std::size_t bytes = (std::size_t{1} << 62) + 7;
        void* block = ::operator new(bytes);
        std::fprintf(stderr, "allocated %p\n", block);
      },
      testing::ExitedWithCode(-1), "box: .*4611686018427387911");
}

struct alignas(256) Wide {
  unsigned char bytes[300];
};

// The memory this process has committed, in bytes.
std::size_t CommittedBytes() {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  K32GetProcessMemoryInfo(GetCurrentProcess(),
                          reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
  return counters.PrivateUsage;
}

TEST(AlignedAllocationTest, AlignedBlocksComeAndGoThroughTheAlignedHeap) {
  // A block of Windows' aligned heap must go back through _aligned_free: the
  // C library's free would leave it allocated (or corrupt the heap).
  constexpr std::size_t kBlock = std::size_t{16} << 20;
  const std::size_t before = CommittedBytes();
  for (int round = 0; round < 64; ++round) {
    auto* one = new Wide;
    auto* many = new Wide[kBlock / sizeof(Wide)];
    for (const void* block : {static_cast<const void*>(one), static_cast<const void*>(many)}) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(Wide), 0u);
    }
    many[kBlock / sizeof(Wide) - 1].bytes[299] = 1;
    delete one;
    delete[] many;
    void* bare = ::operator new (kBlock, std::align_val_t{4096}, std::nothrow);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bare) % 4096, 0u);
    static_cast<unsigned char*>(bare)[kBlock - 1] = 1;
    ::operator delete (bare, std::align_val_t{4096}, std::nothrow);
  }
  // 2 GiB went through; far less than that may stay.
  EXPECT_LT(CommittedBytes(), before + 8 * kBlock);
}

}  // namespace
