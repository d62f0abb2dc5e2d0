/*
 * Binds three ole32 entry points once per process and hands the same table to every later caller.
 */
#include "picture/wic/com_library.h"

namespace {

template <typename Function>
bool Bind(HMODULE library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
  return function != nullptr;
}

const ComFunctions* Load() {
  static ComFunctions functions;
  HMODULE library = LoadLibraryExW(L"ole32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!library) return nullptr;
  if (Bind(library, "CoInitializeEx", functions.initializeEx) &&
      Bind(library, "CoUninitialize", functions.uninitialize) &&
      Bind(library, "CoCreateInstance", functions.createInstance)) {
    return &functions;
  }
  // If any function is missing, the library is released and null is cached, so later calls do not
  // retry.
  FreeLibrary(library);
  return nullptr;
}

}  // namespace

const ComFunctions* ComLibrary() {
  // A function-local static is initialised once, even under concurrent first calls.
  static const ComFunctions* const functions = Load();
  return functions;
}
