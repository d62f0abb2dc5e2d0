// The HTTP client's types, constants and operation list on Linux: the header
// of our own client library, which stands in for the platform SDK.
#ifndef SHOW_VIEWER_WEB_POSIX_CLIENT_SDK_H
#define SHOW_VIEWER_WEB_POSIX_CLIENT_SDK_H

#include "client_operations.h"
#include "wininet.h"

#endif
