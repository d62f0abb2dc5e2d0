#include "picture/wic/com_apartment.h"

#include "picture/wic/com_library.h"

ComApartment::ComApartment() {
  const ComFunctions* com = ComLibrary();
  if (!com) return;
  const HRESULT result = com->initializeEx(nullptr, COINIT_MULTITHREADED);
  if (SUCCEEDED(result)) {
    // S_OK joined the apartment, S_FALSE found the thread in it already; both
    // count and must be balanced.
    usable_ = true;
    mustUninitialize_ = true;
  } else if (result == RPC_E_CHANGED_MODE) {
    // The thread is in a single-threaded apartment of its caller's. The
    // imaging objects work there too; that call was not ours to balance.
    usable_ = true;
  }
}

ComApartment::~ComApartment() {
  if (mustUninitialize_) ComLibrary()->uninitialize();
}
