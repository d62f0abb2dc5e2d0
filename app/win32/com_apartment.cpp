#include "app/win32/com_apartment.h"

#include "app/win32/system_functions.h"

bool EnsureComApartment() {
  thread_local const bool single = [] {
    const HRESULT result = system_functions::CoInitializeEx(
        nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // S_FALSE: this thread was in a single-threaded apartment already.
    return result == S_OK || result == S_FALSE;
  }();
  return single;
}
