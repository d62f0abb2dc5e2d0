#include "app/win32/system_functions.h"

namespace system_functions {

namespace {

// The DLL, loaded at the first call that asks for it; null when it cannot be.
// Each DLL's static is initialised once, whichever thread comes first.
HMODULE Comdlg32() {
  static const HMODULE library =
      LoadLibraryExW(L"comdlg32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return library;
}
HMODULE Ole32() {
  static const HMODULE library =
      LoadLibraryExW(L"ole32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return library;
}
HMODULE Oleaut32() {
  static const HMODULE library =
      LoadLibraryExW(L"oleaut32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return library;
}
HMODULE Oleacc() {
  static const HMODULE library =
      LoadLibraryExW(L"oleacc.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return library;
}

// The function `name` of `library`, of the type Function; null when either
// is missing.
template <typename Function>
Function Find(HMODULE library, const char* name) {
  if (!library) return nullptr;
  // Through void*: FARPROC and Function are unrelated function types.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

}  // namespace

BOOL GetSaveFileNameW(OPENFILENAMEW* dialog) {
  static const auto function = Find<decltype(&::GetSaveFileNameW)>(Comdlg32(), "GetSaveFileNameW");
  return function ? function(dialog) : FALSE;
}

HRESULT CoInitializeEx(void* reserved, DWORD model) {
  static const auto function = Find<decltype(&::CoInitializeEx)>(Ole32(), "CoInitializeEx");
  return function ? function(reserved, model) : E_FAIL;
}

HRESULT CoCreateInstance(REFCLSID type, IUnknown* outer, DWORD context, REFIID iid, void** object) {
  static const auto function = Find<decltype(&::CoCreateInstance)>(Ole32(), "CoCreateInstance");
  if (function) return function(type, outer, context, iid, object);
  if (object) *object = nullptr;
  return E_FAIL;
}

void CoTaskMemFree(void* memory) {
  static const auto function = Find<decltype(&::CoTaskMemFree)>(Ole32(), "CoTaskMemFree");
  if (function) function(memory);
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  static const auto function =
      Find<decltype(&::SysAllocStringLen)>(Oleaut32(), "SysAllocStringLen");
  return function ? function(text, length) : nullptr;
}

HRESULT CreateStdAccessibleObject(HWND window, LONG objectId, REFIID iid, void** object) {
  static const auto function =
      Find<decltype(&::CreateStdAccessibleObject)>(Oleacc(), "CreateStdAccessibleObject");
  if (function) return function(window, objectId, iid, object);
  if (object) *object = nullptr;
  return E_FAIL;
}

LRESULT LresultFromObject(REFIID iid, WPARAM wParam, IUnknown* object) {
  static const auto function = Find<decltype(&::LresultFromObject)>(Oleacc(), "LresultFromObject");
  // A failure's HRESULT as the result, as LresultFromObject gives it.
  return function ? function(iid, wParam, object) : static_cast<LRESULT>(E_FAIL);
}

}  // namespace system_functions
