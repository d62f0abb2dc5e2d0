// A program of its own, as any other program on the desktop: sends a window
// of another process every message of a range, each with the same wParam and
// lParam, and waits for each answer. Arguments, in hexadecimal: the window
// handle, the first and the last message, wParam and lParam. Exit code 0 when
// the window answered every message, 1 when a send failed or timed out (the
// window's process hung or ended), 2 on bad arguments.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  if (argc != 6) return 2;
  unsigned long long value[5] = {};
  for (int i = 0; i < 5; ++i) {
    wchar_t* end = nullptr;
    value[i] = std::wcstoull(argv[i + 1], &end, 16);
    if (!end || *end != L'\0') return 2;
  }
  const HWND window = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(value[0]));
  for (unsigned long long message = value[1]; message <= value[2]; ++message) {
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(window, static_cast<UINT>(message), static_cast<WPARAM>(value[3]),
                             static_cast<LPARAM>(value[4]), SMTO_ABORTIFHUNG, 30000, &answer)) {
      return 1;
    }
  }
  return 0;
}
