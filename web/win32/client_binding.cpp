// The client library on Windows: the system's own wininet.dll. It is loaded
// from the system folder only (LOAD_LIBRARY_SEARCH_SYSTEM32): the ordinary
// search order would take a wininet.dll planted beside the program or in the
// current folder first, and run whatever that file holds.
#include <windows.h>

#include <string>

#include "web/client_binding.h"

namespace client_binding {

namespace {

std::wstring Utf16FromUtf8(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) {
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
  }
  return wide;
}

std::string ErrorText(DWORD error) {
  return "Windows error " + std::to_string(static_cast<unsigned long>(error));
}

}  // namespace

const char* LibraryFileName() { return "wininet.dll"; }

void* OpenLibrary(const std::string& testPath, std::string& why) {
  HMODULE module = nullptr;
  if (testPath.empty()) {
    module = LoadLibraryExW(L"wininet.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr) why += "\nwininet.dll from the system folder: " + ErrorText(GetLastError());
  } else {
    // A test names the exact file; nothing is searched for.
    module = LoadLibraryExW(Utf16FromUtf8(testPath).c_str(), nullptr,
                            LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr) why += "\n" + testPath + ": " + ErrorText(GetLastError());
  }
  return reinterpret_cast<void*>(module);
}

Function FindOperation(void* library, const char* name) {
  return reinterpret_cast<Function>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void CloseLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

}  // namespace client_binding
