// The HTTP client library's public interface: eight client operations under
// the Windows Internet API's names, signatures and constant values, so that
// the code that drives them reads the same on every platform.
//
// The library is never linked: callers open it at run time and look each
// operation up by name. This header only gives the types and constants.
// Every operation may be called from any thread; handles are checked against
// the library's own table, so a stale or foreign handle makes a call fail
// instead of touching freed memory.
#ifndef SHOW_VIEWER_INET_WININET_H
#define SHOW_VIEWER_INET_WININET_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void* HINTERNET;
typedef uint32_t DWORD;
typedef int BOOL;
typedef uint16_t INTERNET_PORT;
typedef uintptr_t DWORD_PTR;
typedef const char* LPCSTR;
typedef void* LPVOID;

#ifndef FALSE
#define FALSE 0
#endif
#ifndef TRUE
#define TRUE 1
#endif
#define INTERNET_OPEN_TYPE_DIRECT 1
#define INTERNET_OPEN_TYPE_PROXY 3
#define INTERNET_SERVICE_HTTP 3
#define INTERNET_DEFAULT_HTTP_PORT 80
#define INTERNET_INVALID_PORT_NUMBER 0
#define INTERNET_FLAG_RELOAD 0x80000000u
#define INTERNET_FLAG_SECURE 0x00800000u
#define INTERNET_OPTION_CONNECT_TIMEOUT 2
#define INTERNET_OPTION_SEND_TIMEOUT 5
#define INTERNET_OPTION_RECEIVE_TIMEOUT 6
#define HTTP_QUERY_RAW_HEADERS_CRLF 22
#define HTTP_QUERY_STATUS_CODE 19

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

/* The operations' types, for callers that look them up by name. */
typedef HINTERNET (*InternetOpenA_t)(LPCSTR, DWORD, LPCSTR, LPCSTR, DWORD);
typedef HINTERNET (*InternetConnectA_t)(HINTERNET, LPCSTR, INTERNET_PORT, LPCSTR, LPCSTR, DWORD,
                                        DWORD, DWORD_PTR);
typedef HINTERNET (*HttpOpenRequestA_t)(HINTERNET, LPCSTR, LPCSTR, LPCSTR, LPCSTR, LPCSTR*, DWORD,
                                        DWORD_PTR);
typedef BOOL (*InternetSetOptionA_t)(HINTERNET, DWORD, LPVOID, DWORD);
typedef BOOL (*HttpSendRequestA_t)(HINTERNET, LPCSTR, DWORD, LPVOID, DWORD);
typedef BOOL (*InternetReadFile_t)(HINTERNET, LPVOID, DWORD, DWORD*);
typedef BOOL (*HttpQueryInfoA_t)(HINTERNET, DWORD, LPVOID, DWORD*, DWORD*);
typedef BOOL (*InternetCloseHandle_t)(HINTERNET);

#ifdef __cplusplus
}
#endif

#endif
