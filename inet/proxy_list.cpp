/*
 * Scans the proxy list entry by entry: the first "http=" entry decides the result outright, even
 * when it cannot be parsed, while the first bare entry is kept as a fallback. Example: "ftp=f:21
 * g:3128 http=p" gives p on port 80.
 */
#include "proxy_list.h"

#include "host_port.h"
#include "request_text.h"

namespace inet {

std::optional<HostPort> HttpProxyFrom(std::string_view list) {
  std::optional<HostPort> generic;
  while (!list.empty()) {
    std::size_t end = list.find_first_of(" \t;");
    std::string_view entry = list.substr(0, end);
    list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
    if (entry.empty()) continue;
    std::size_t equals = entry.find('=');
    if (equals == std::string_view::npos) {
      if (!generic) generic = SplitHostPort(entry, 80);
      continue;
    }
    if (!SameText(entry.substr(0, equals), "http")) continue;
    std::string_view server = entry.substr(equals + 1);
    if (server.size() > 7 && SameText(server.substr(0, 7), "http://")) server.remove_prefix(7);
    while (!server.empty() && server.back() == '/') server.remove_suffix(1);
    return SplitHostPort(server, 80);
  }
  return generic;
}

}  // namespace inet
