// The functions of comdlg32, ole32, oleaut32 and oleacc that the window uses
// (the save dialog, COM, the strings and objects that screen readers read),
// bound on first use instead of at program start. Imported, those DLLs and
// the ones they bring (combase, rpcrt4, ...) would be loaded before the
// window shows, though a session that never saves and meets no screen reader
// never calls them.
//
// Each function here has the signature of the system function of the same
// name. Its first call loads the DLL from the system folder only
// (LOAD_LIBRARY_SEARCH_SYSTEM32: a DLL of that name beside the program or in
// the current folder is never taken) and looks the function up; the DLL stays
// loaded for the rest of the process. Binding is done once per process and is
// safe from any thread. When the DLL or the function cannot be had, the call
// fails as the system function does: FALSE, E_FAIL (with a null *object), or
// nullptr; CoTaskMemFree then does nothing, since no memory can have come
// from COM.
#ifndef SHOW_VIEWER_APP_WIN32_SYSTEM_FUNCTIONS_H
#define SHOW_VIEWER_APP_WIN32_SYSTEM_FUNCTIONS_H

#include <windows.h>
// The declarations, after windows.h, which they need first.
#include <commdlg.h>
#include <objbase.h>
#include <oleacc.h>
#include <oleauto.h>

namespace system_functions {

// comdlg32.dll
BOOL GetSaveFileNameW(OPENFILENAMEW* dialog);

// ole32.dll
HRESULT CoInitializeEx(void* reserved, DWORD model);
HRESULT CoCreateInstance(REFCLSID type, IUnknown* outer, DWORD context, REFIID iid, void** object);
void CoTaskMemFree(void* memory);

// oleaut32.dll
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);

// oleacc.dll
HRESULT CreateStdAccessibleObject(HWND window, LONG objectId, REFIID iid, void** object);
LRESULT LresultFromObject(REFIID iid, WPARAM wParam, IUnknown* object);

}  // namespace system_functions

#endif
