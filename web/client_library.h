// Lazy binding of the HTTP client library's eight operations.
//
// Nothing is loaded at start. The library is opened when an operation is first
// called, each operation is looked up by name on its own first call and kept
// for the run, and the library stays loaded until ReleaseClientLibrary (called
// at shutdown). Which library that is, and where it is looked for, is the
// platform's (client_binding.h): our own libwininet.so on Linux, the system's
// wininet.dll on Windows. A missing library or operation is fatal: the text
// names the library file and the operation (see common/fatal_error.h).
// These functions run on the event-loop thread only.
#ifndef SHOW_VIEWER_WEB_CLIENT_LIBRARY_H
#define SHOW_VIEWER_WEB_CLIENT_LIBRARY_H

#include <string>

#include "client_sdk.h"

namespace client {
#define SHOW_VIEWER_DECLARE_CLIENT_WRAPPER(result, name, parameters, arguments) \
  result name parameters;
SHOW_VIEWER_CLIENT_OPERATIONS(SHOW_VIEWER_DECLARE_CLIENT_WRAPPER)
#undef SHOW_VIEWER_DECLARE_CLIENT_WRAPPER
}  // namespace client

// Whether the client library has been opened in this process.
bool ClientLibraryLoaded();
// Releases the library if it was opened; later calls open it again.
void ReleaseClientLibrary();
// Test seam: load the library from this full path instead of the platform's
// own; an empty path goes back to the platform's own.
void SetClientLibraryPathForTesting(const std::string& path);

#endif
