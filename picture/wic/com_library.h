// The COM entry points that the platform decoder uses, bound from the system's
// ole32.dll the first time a picture needs them instead of at program start:
// ole32 brings combase and rpcrt4 with it, and a program that never decodes a
// BMP, ICO or CUR picture never loads any of them.
//
// ComLibrary() loads ole32.dll from the system folder only, once per process,
// safely from any thread, and keeps it loaded for the rest of the process.
// It returns null when the library or one of the functions is missing.
#ifndef SHOW_VIEWER_PICTURE_WIC_COM_LIBRARY_H
#define SHOW_VIEWER_PICTURE_WIC_COM_LIBRARY_H

#include <objbase.h>

struct ComFunctions {
  decltype(&::CoInitializeEx) initializeEx;
  decltype(&::CoUninitialize) uninitialize;
  decltype(&::CoCreateInstance) createInstance;
};

const ComFunctions* ComLibrary();

#endif
