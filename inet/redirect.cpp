/*
 * Decides whether an answer redirects and turns a Location value into the next host, port and
 * target. ResolveLocation strips blanks and any fragment, then takes one of three paths: a URL
 * with a scheme (only http is followed), a scheme-relative "//" authority, or a path resolved
 * against the current target.
 */
#include "redirect.h"

#include "proxy_list.h"
#include "request_text.h"

namespace inet {

bool IsRedirectStatus(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool RedirectDropsBody(long status, std::string_view verb) {
  // 303 turns every verb but HEAD into a GET; 307 and 308 never change the request.
  if (status == 303) return !SameText(verb, "HEAD");
  return (status == 301 || status == 302) && SameText(verb, "POST");
}

namespace {
bool IsSchemeChar(char c, bool first) {
  const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (first) return alpha;
  return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The length of a leading "scheme:" (without the colon), or 0.
std::size_t SchemeLength(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ':') return i;
    if (!IsSchemeChar(text[i], i == 0)) return 0;
  }
  return 0;
}

std::optional<Origin> FromAuthority(std::string_view rest) {
  // rest: "host[:port][/path...]" after "//"
  std::size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  std::string_view path = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);  // credentials in a Location are not used
  }
  std::optional<HostPort> server = SplitHostPort(authority, 80);
  if (!server) return std::nullopt;
  Origin next{server->host, server->port, RequestTarget(path)};
  return next;
}
}  // namespace

std::optional<Origin> ResolveLocation(const Origin& current, std::string_view location) {
  location = TrimBlanks(location);
  location = location.substr(0, location.find('#'));
  if (location.empty()) return std::nullopt;
  if (std::size_t scheme = SchemeLength(location); scheme > 0) {
    if (!SameText(location.substr(0, scheme), "http")) return std::nullopt;
    location.remove_prefix(scheme + 1);
    if (location.substr(0, 2) != "//") return std::nullopt;
    return FromAuthority(location.substr(2));
  }
  if (location.substr(0, 2) == "//") return FromAuthority(location.substr(2));
  Origin next = current;
  // Example from target "/a/b?x=1": "/c" gives "/c", "?y" gives "/a/b?y", and "c" gives "/a/c".
  if (location.front() == '/') {
    next.target = RequestTarget(location);
  } else if (location.front() == '?') {
    next.target = RequestTarget(current.target.substr(0, current.target.find('?')) +
                                std::string(location));
  } else {
    std::string base = current.target.substr(0, current.target.find('?'));
    // The current target always starts with "/", so rfind finds a slash and the base keeps the
    // path up to and including it.
    base.erase(base.rfind('/') + 1);
    next.target = RequestTarget(base + std::string(location));
  }
  return next;
}

}  // namespace inet
