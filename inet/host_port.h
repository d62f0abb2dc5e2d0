// Host names and "HOST[:PORT]" texts as the client library meets them in
// proxy lists, redirect targets and the host of a connection: splitting one,
// checking that a host name is plausible, and writing a host back as a URL or
// a Host line needs it.
#ifndef SHOW_VIEWER_INET_HOST_PORT_H
#define SHOW_VIEWER_INET_HOST_PORT_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace inet {

struct HostPort {
  std::string host;
  std::uint16_t port = 80;
};

// Splits "HOST[:PORT]" (a bracketed IPv6 host may hold colons); nullopt for an
// empty host, a bad port or bytes that cannot be part of a host name.
std::optional<HostPort> SplitHostPort(std::string_view text, std::uint16_t defaultPort);

// The host as it stands in a URL or a Host line: an IPv6 literal in brackets.
std::string BracketedHost(const std::string& host);

// Whether a host name holds only bytes that may appear in one (no blanks,
// controls or URL delimiters).
bool IsPlausibleHost(std::string_view host);

}  // namespace inet

#endif
