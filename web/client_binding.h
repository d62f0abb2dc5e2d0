// Where the HTTP client library comes from and how its operations are found:
// one implementation per platform, chosen by the build. On Linux it is our own
// libwininet.so, opened with dlopen from beside the executable or from the
// install tree; on Windows the system's wininet.dll, loaded from the system
// folder only, so that a wininet.dll planted beside the program or in the
// current folder is never loaded.
//
// client_library.cpp builds on this: binding each operation on its first
// call, and the fatal error when the library or an operation is missing.
#ifndef SHOW_VIEWER_WEB_CLIENT_BINDING_H
#define SHOW_VIEWER_WEB_CLIENT_BINDING_H

#include <string>

namespace client_binding {

// Any function: what a looked-up operation is kept as until it is called.
using Function = void (*)();

// The library's file name, for messages.
const char* LibraryFileName();

// Opens the library: the one at `testPath` when that is not empty, else the
// platform's own. nullptr when it cannot be loaded; `why` then says what was
// tried and what went wrong.
void* OpenLibrary(const std::string& testPath, std::string& why);

// The operation of that name in an opened library, or nullptr.
Function FindOperation(void* library, const char* name);

void CloseLibrary(void* library);

}  // namespace client_binding

#endif
