// Reads a proxy list as given when the client is opened: entries separated by
// blanks or semicolons, each "http=HOST[:PORT]" (the proxy for HTTP) or a bare
// "HOST[:PORT]" (the proxy for every scheme). The port defaults to 80.
#ifndef SHOW_VIEWER_INET_PROXY_LIST_H
#define SHOW_VIEWER_INET_PROXY_LIST_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace inet {

struct ProxyServer {
  std::string host;
  std::uint16_t port = 80;
};

// The HTTP proxy named by the list; nullopt when the list names none that can
// be used (empty "http=", a bad port, only other schemes).
std::optional<ProxyServer> HttpProxyFrom(std::string_view list);

// Splits "HOST[:PORT]" (a bracketed IPv6 host may hold colons); nullopt for an
// empty host, a bad port or bytes that cannot be part of a host name.
std::optional<ProxyServer> SplitHostPort(std::string_view text, std::uint16_t defaultPort);

// The host as it stands in a URL or a Host line: an IPv6 literal in brackets.
std::string BracketedHost(const std::string& host);

// Whether a host name holds only bytes that may appear in one (no blanks,
// controls or URL delimiters).
bool IsPlausibleHost(std::string_view host);

}  // namespace inet

#endif
