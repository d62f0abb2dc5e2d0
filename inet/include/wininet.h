// The HTTP client library's public interface on Linux: the eight client
// operations (client_operations.h) under the Windows Internet API's names,
// signatures and constant values, so that the code that drives them reads the
// same on every platform. On Windows the platform SDK's wininet.h stands here.
//
// The library is never linked: callers open it at run time and look each
// operation up by name. This header only gives the types and constants.
// Every operation may be called from any thread; handles are checked against
// the library's own table, so a stale or foreign handle makes a call fail
// instead of touching freed memory.
#ifndef SHOW_VIEWER_INET_WININET_H
#define SHOW_VIEWER_INET_WININET_H

#include <stdint.h>

#include "client_operations.h"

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

#define SHOW_VIEWER_DECLARE_CLIENT_OPERATION(result, name, parameters, arguments) \
  result name parameters;                                                       \
  typedef result(*name##_t) parameters;
SHOW_VIEWER_CLIENT_OPERATIONS(SHOW_VIEWER_DECLARE_CLIENT_OPERATION)
#undef SHOW_VIEWER_DECLARE_CLIENT_OPERATION

#ifdef __cplusplus
}
#endif

#endif
