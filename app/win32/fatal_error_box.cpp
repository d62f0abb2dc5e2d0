#include "app/win32/fatal_error_box.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <iterator>

#include "common/fatal_error.h"

namespace {

// UTF-8 to UTF-16 in a buffer of the caller's: the heap may be what ran out.
// A message too long for it is cut at a character boundary.
void Utf16FromUtf8(std::string_view text, wchar_t* out, std::size_t capacity) {
  // One UTF-8 byte never makes more than one UTF-16 unit.
  std::size_t size = std::min(text.size(), capacity - 1);
  while (size > 0 && size < text.size() && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80)
    --size;
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(size), out,
                                         static_cast<int>(capacity - 1));
  out[length > 0 ? length : 0] = L'\0';
}

}  // namespace

void ShowFatalErrorBox(std::string_view message) {
  static std::atomic<bool> showing{false};
  if (!showing.exchange(true)) {
    static wchar_t text[1024];
    Utf16FromUtf8(message, text, std::size(text));
    // A quit request waiting in this thread's queue would close the box as
    // soon as it shows; the process ends after the box anyway.
    MSG quit;
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    MessageBoxW(nullptr, text, L"Show Viewer",
                MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
  }
  ExitProcess(static_cast<UINT>(-1));
}

void InstallFatalErrorBox() { SetFatalErrorHandler(&ShowFatalErrorBox); }
