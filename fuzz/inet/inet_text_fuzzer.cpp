// Feeds any bytes to the client library's text handling and checks what it
// promises: nothing it lets through can carry a control byte onto the wire.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "proxy_list.h"
#include "redirect.h"
#include "request_text.h"

namespace {

// True for any byte below 0x20, CR and LF included, or equal to 0x7F; a tab passes only when
// tabAllowed is set.
bool HasLineBreakingByte(std::string_view text, bool tabAllowed) {
  for (unsigned char byte : text) {
    if ((byte < 0x20 && !(tabAllowed && byte == '\t')) || byte == 0x7F) return true;
  }
  return false;
}

}  // namespace

// The same input goes to all four parsers, and each std::abort marks a broken promise for the
// fuzzer to report.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  if (const auto lines = inet::ParseHeaderLines(input)) {
    for (const inet::HeaderLine& line : *lines) {
      // Header text may hold a tab but must not be empty; names must pass IsTokenText.
      if (line.text.empty() || HasLineBreakingByte(line.text, true)) std::abort();
      if (!inet::IsTokenText(line.name)) std::abort();
    }
  }

  const std::string target = inet::RequestTarget(input);
  if (target.empty() || target[0] != '/' || HasLineBreakingByte(target, false)) std::abort();

  // A fixed origin, so that relative locations resolve against a known host, port and target.
  const inet::Origin current{"pictures.example", 8080, "/a/b?c"};
  if (const auto next = inet::ResolveLocation(current, input)) {
    if (next->host.empty() || next->target.empty() || next->target[0] != '/') std::abort();
    if (HasLineBreakingByte(next->host, false) || HasLineBreakingByte(next->target, false)) {
      std::abort();
    }
  }

  if (const auto proxy = inet::HttpProxyFrom(input)) {
    if (proxy->host.empty() || !inet::IsPlausibleHost(proxy->host)) std::abort();
  }
  return 0;
}
