#include "app/win32/fatal_error_box.h"

#include <windows.h>

#include <algorithm>
#include <iterator>

#include "app/core/form.h"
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
  // FatalError takes its handler away before it calls it, so a second fatal
  // error while the box is up (one that building the box runs into) ends the
  // process without coming back here.
  static wchar_t text[1024];
  static wchar_t title[64];
  Utf16FromUtf8(message, text, std::size(text));
  Utf16FromUtf8(kFatalErrorTitle, title, std::size(title));
  // A quit request waiting in this thread's queue would close the box as
  // soon as it shows; the process ends after the box anyway.
  MSG quit;
  PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  MessageBoxW(nullptr, text, title, MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
  ExitProcess(static_cast<UINT>(-1));
}
