// Redirect rules: which answers redirect, where a Location leads, and what a
// redirected request keeps of its verb and body. Only http:// locations are
// followed; for any other scheme the redirect answer itself is the result.
#ifndef SHOW_VIEWER_INET_REDIRECT_H
#define SHOW_VIEWER_INET_REDIRECT_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace inet {

// At most this many redirects are followed for one send.
inline constexpr int kMaxRedirects = 10;

struct Origin {
  std::string host;
  std::uint16_t port = 80;
  std::string target;  // the request target, starting with "/"
};

// 301, 302, 303, 307 and 308.
bool IsRedirectStatus(long status);

// Where a Location value leads from `current`: absolute http URLs,
// scheme-relative "//host/..." forms, absolute paths and relative paths.
// nullopt for another scheme or an unusable authority (the answer is then
// kept as it is).
std::optional<Origin> ResolveLocation(const Origin& current, std::string_view location);

// Whether the redirected request becomes a GET without body: for 303 (unless
// the verb is HEAD), and for 301 and 302 after a POST.
bool RedirectDropsBody(long status, std::string_view verb);

}  // namespace inet

#endif
