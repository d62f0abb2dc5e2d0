/* The eight operations of the HTTP client, listed once.
 *
 * SHOW_VIEWER_CLIENT_OPERATIONS(X) calls X(result, name, parameters, arguments)
 * for each operation, in a fixed order, with the platform's names and
 * signatures. From this one list come our library's declarations (Linux), the
 * table of names that the lazy binding looks up, and the wrappers that call
 * through it. The types are the platform SDK's on Windows and those of our own
 * wininet.h elsewhere. */
#ifndef SHOW_VIEWER_INET_CLIENT_OPERATIONS_H
#define SHOW_VIEWER_INET_CLIENT_OPERATIONS_H

#define SHOW_VIEWER_CLIENT_OPERATIONS(X)                                                      \
  X(HINTERNET, InternetOpenA,                                                                 \
    (LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass, DWORD flags),          \
    (agent, accessType, proxy, proxyBypass, flags))                                           \
  X(HINTERNET, InternetConnectA,                                                              \
    (HINTERNET internet, LPCSTR serverName, INTERNET_PORT serverPort, LPCSTR userName,        \
     LPCSTR password, DWORD service, DWORD flags, DWORD_PTR context),                         \
    (internet, serverName, serverPort, userName, password, service, flags, context))          \
  X(HINTERNET, HttpOpenRequestA,                                                              \
    (HINTERNET connect, LPCSTR verb, LPCSTR objectName, LPCSTR version, LPCSTR referrer,      \
     LPCSTR * acceptTypes, DWORD flags, DWORD_PTR context),                                   \
    (connect, verb, objectName, version, referrer, acceptTypes, flags, context))              \
  X(BOOL, InternetSetOptionA,                                                                 \
    (HINTERNET internet, DWORD option, LPVOID buffer, DWORD bufferLength),                    \
    (internet, option, buffer, bufferLength))                                                 \
  X(BOOL, HttpSendRequestA,                                                                   \
    (HINTERNET request, LPCSTR headers, DWORD headersLength, LPVOID optional,                 \
     DWORD optionalLength),                                                                   \
    (request, headers, headersLength, optional, optionalLength))                              \
  X(BOOL, InternetReadFile,                                                                   \
    (HINTERNET file, LPVOID buffer, DWORD bytesToRead, DWORD * bytesRead),                    \
    (file, buffer, bytesToRead, bytesRead))                                                   \
  X(BOOL, HttpQueryInfoA,                                                                     \
    (HINTERNET request, DWORD infoLevel, LPVOID buffer, DWORD * bufferLength, DWORD * index), \
    (request, infoLevel, buffer, bufferLength, index))                                        \
  X(BOOL, InternetCloseHandle, (HINTERNET internet), (internet))

#endif
