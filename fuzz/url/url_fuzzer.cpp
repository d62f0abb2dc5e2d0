// Splits any address text and checks what always holds: the host is lower
// case ASCII-wise and comes from the address, the path is never empty, starts
// with "/" and is the address's own tail (or "/" alone).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/text_ops.h"
#include "web/url.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Text address(reinterpret_cast<const char*>(data), size);
  const Text host = UrlHost(address);
  const std::int32_t port = UrlPort(address);
  const Text path = UrlPath(address);
  (void)port;

  if (LowerCase(host) != host) std::abort();
  if (!host.empty() && FindTextNoCase(address, host) == -1) std::abort();
  if (path.empty() || path.at(0) != '/') std::abort();
  const std::string_view whole = address.view();
  if (path != Text("/") && (path.size() > whole.size() ||
                            whole.substr(whole.size() - path.size()) != path.view())) {
    std::abort();
  }
  return 0;
}
