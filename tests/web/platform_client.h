// What the platform's HTTP client does on its own, as far as the web tests
// need to know it: our libwininet.so on Linux, the system's wininet.dll on
// Windows (as it behaves under Wine 8, where these tests run). One definition
// of kPlatformClient per platform, chosen by the build.
//
// WebRequest owns the request line's method, path and version, its header
// lines and their order among themselves, the Referer value, the body, the
// user agent value, the time-outs and the bytes it returns; the tests assert
// those on every platform. How the request looks beyond that (the client's
// own lines and their place, escaping, redirects, broken framing) is the
// client's, and the tests expect it only through the answers here.
#ifndef SHOW_VIEWER_TESTS_WEB_PLATFORM_CLIENT_H
#define SHOW_VIEWER_TESTS_WEB_PLATFORM_CLIENT_H

#include <cstddef>
#include <cstdint>
#include <string>

struct PlatformClient {
  // The client writes Host and User-Agent, and no other line of its own,
  // before the caller's lines, so the whole header block is compared. When
  // false, the client's own lines and their place are its business and only
  // the caller's lines are compared.
  bool hostAndAgentLeadTheHeaders;
  // The caller's header lines go out as given, a repeated name included.
  // When false, only the last line of each name goes out, in its own place.
  bool keepsRepeatedHeaderNames;
  // Spaces in the object path go out as %20 rather than as given.
  bool escapesSpacesInPath;
  // The absolute-form target sent to a proxy names the port even when it is 80.
  bool proxyTargetNamesDefaultPort;
  // A proxy list "http=" with no proxy in it means a direct connection rather
  // than a proxy that cannot be reached.
  bool emptyProxyMeansDirect;
  // A chunk size too large for any length makes the client take the rest of
  // the stream, up to the close, as body, rather than stop at the bad size.
  bool readsToTheCloseAfterAHugeChunkSize;
  // A redirect to https is followed (and fails: nothing speaks TLS on the
  // loopback port it names) rather than answered with the redirect's own body.
  bool followsRedirectsToHttps;
  // How many redirects one request follows at most; 0 when there is no limit,
  // so that a redirect loop never ends.
  std::size_t redirectLimit;
};

extern const PlatformClient kPlatformClient;

// The header block (the lines between the request line and the empty line)
// that a request to `hostPort` with WebRequest's header text `ours` carries,
// in the form SentHeaderBlock gives.
std::string ExpectedHeaderBlock(const std::string& hostPort, const std::string& agent,
                                const std::string& ours);
// The header block of a recorded request: all of it where the client's own
// lines are compared, else without them.
std::string SentHeaderBlock(const std::string& request);
// The value of the first header line `name` (any letter case) in a recorded
// request, without surrounding blanks; "(none)" when there is no such line.
std::string SentHeaderValue(const std::string& request, const std::string& name);
// The request target for the object path `path` as the client writes it.
std::string TargetOnWire(const std::string& path);
// The absolute-form target the client sends to a proxy for http://host:port/path.
std::string ProxyTarget(const std::string& host, std::uint16_t port, const std::string& path);

#endif
