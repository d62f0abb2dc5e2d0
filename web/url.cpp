/*
 * Splits an address with the Text helpers, whose positions are 1-based (the host starts at 8,
 * after the seven-byte scheme) and where -1 means not found. Host and port come from the text
 * between the scheme and the first "/", and the path comes from the first "/" after the host.
 */
#include "web/url.h"

#include "common/text_ops.h"
#include "web/port_number.h"

namespace {

const Text kScheme = "http://";

bool HasScheme(const Text& address) {
  return LowerCase(LeftBytes(address, 7)) == kScheme;
}

// Everything between the scheme (if any) and the next "/", or to the end.
Text HostPart(const Text& address) {
  const std::int64_t from = HasScheme(address) ? 8 : 1;
  const std::int64_t slash = FindTextNoCase(address, "/", from);
  if (slash == -1) return MidBytes(address, from, static_cast<std::int64_t>(address.size()));
  return MidBytes(address, from, slash - from);
}

}  // namespace

Text UrlHost(const Text& address) {
  const Text hostPart = HostPart(address);
  const std::int64_t colon = FindTextNoCase(hostPart, ":", 1);
  // A colon at position c leaves c - 1 bytes, so "a.b:81" gives "a.b".
  return LowerCase(colon == -1 ? hostPart : LeftBytes(hostPart, colon - 1));
}

std::int32_t UrlPort(const Text& address) {
  const Text hostPart = HostPart(address);
  const std::int64_t colon = FindTextNoCase(hostPart, ":", 1);
  if (colon == -1) return ReadPortNumber("80");
  // "a.b:81" has its colon at 4 and six bytes, so the right 2 bytes, "81", are read.
  return ReadPortNumber(RightBytes(hostPart, static_cast<std::int64_t>(hostPart.size()) - colon));
}

Text UrlPath(const Text& address) {
  const std::int64_t host = FindTextNoCase(address, UrlHost(address), 1);
  const std::int64_t slash = FindTextNoCase(address, "/", host == -1 ? 1 : host);
  if (slash == -1) return "/";
  return RightBytes(address, static_cast<std::int64_t>(address.size()) - slash + 1);
}
