// The HTTP client's types, constants and operation list on Windows: the
// platform SDK's wininet.h, which needs windows.h before it.
#ifndef SHOW_VIEWER_WEB_WIN32_CLIENT_SDK_H
#define SHOW_VIEWER_WEB_WIN32_CLIENT_SDK_H

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <wininet.h>

#include "client_operations.h"

#endif
