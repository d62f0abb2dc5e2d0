// Lazy binding of the HTTP client library's eight operations.
//
// Nothing is loaded at start. The library is opened when an operation is first
// called, each operation is looked up by name on its own first call and kept
// for the run, and the library stays loaded until ReleaseClientLibrary (called
// at shutdown). The library is looked for next to the running executable, then
// in the install tree relative to it, then in the configured install location.
// A missing library or operation is fatal: the text names the library file and
// the operation (see common/fatal_error.h).
// These functions run on the event-loop thread only.
#ifndef SHOW_VIEWER_WEB_CLIENT_LIBRARY_H
#define SHOW_VIEWER_WEB_CLIENT_LIBRARY_H

#include <string>

#include "wininet.h"

namespace client {
HINTERNET InternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass,
                        DWORD flags);
HINTERNET InternetConnectA(HINTERNET internet, LPCSTR serverName, INTERNET_PORT serverPort,
                           LPCSTR userName, LPCSTR password, DWORD service, DWORD flags,
                           DWORD_PTR context);
HINTERNET HttpOpenRequestA(HINTERNET connect, LPCSTR verb, LPCSTR objectName, LPCSTR version,
                           LPCSTR referrer, LPCSTR* acceptTypes, DWORD flags, DWORD_PTR context);
BOOL InternetSetOptionA(HINTERNET internet, DWORD option, LPVOID buffer, DWORD bufferLength);
BOOL HttpSendRequestA(HINTERNET request, LPCSTR headers, DWORD headersLength, LPVOID optional,
                      DWORD optionalLength);
BOOL InternetReadFile(HINTERNET file, LPVOID buffer, DWORD bytesToRead, DWORD* bytesRead);
BOOL HttpQueryInfoA(HINTERNET request, DWORD infoLevel, LPVOID buffer, DWORD* bufferLength,
                    DWORD* index);
BOOL InternetCloseHandle(HINTERNET internet);
}  // namespace client

// Whether the client library has been opened in this process.
bool ClientLibraryLoaded();
// Releases the library if it was opened; later calls open it again.
void ReleaseClientLibrary();
// Test seam: load the library from this full path instead of the usual places.
void SetClientLibraryPathForTesting(const std::string& path);

#endif
