// Reads a proxy list as given when the client is opened: entries separated by
// blanks or semicolons, each "http=HOST[:PORT]" (the proxy for HTTP) or a bare
// "HOST[:PORT]" (the proxy for every scheme). The port defaults to 80.
#ifndef SHOW_VIEWER_INET_PROXY_LIST_H
#define SHOW_VIEWER_INET_PROXY_LIST_H

#include <optional>
#include <string_view>

#include "host_port.h"

namespace inet {

// The HTTP proxy named by the list; nullopt when the list names none that can
// be used (empty "http=", a bad port, only other schemes).
std::optional<HostPort> HttpProxyFrom(std::string_view list);

}  // namespace inet

#endif
