// The eight exported client operations. Each checks its handle against the
// table first; a failure is reported only through the return value, and
// nothing is ever printed.
// The public header comes first, with default visibility, so that exactly
// these declarations are exported (the rest of the library is hidden).
#pragma GCC visibility push(default)
#include "wininet.h"
#pragma GCC visibility pop

#include <curl/curl.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "handles.h"
#include "redirect.h"
#include "request_text.h"

using inet::Find;
using inet::HandleKind;

namespace {

// Runs curl_global_init a single time for the process, however many threads call InternetOpenA at
// once; its return value is not checked.
void InitialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A null text becomes an empty string, so callers test for emptiness instead of null.
std::string TextOf(LPCSTR text) { return text == nullptr ? std::string() : std::string(text); }

// The libcurl header items for the caller's lines: each line verbatim and in
// order; "Name:" with an empty value in libcurl's "Name;" form so that it is
// still sent; blank items that keep libcurl from adding lines of its own.
std::vector<std::string> HeaderItems(const std::vector<inet::HeaderLine>& lines,
                                     const std::string& hostLine) {
  // Example: lines "X-A: 1" and "Content-Type:" with hostLine "Host: h:8080" give "Host: h:8080",
  // "X-A: 1", "Content-Type;", "Accept:" and "Expect:", and a caller's own Host line always
  // replaces the built one.
  std::vector<std::string> items;
  if (!hostLine.empty() && !inet::HasHeader(lines, "Host")) items.push_back(hostLine);
  for (const inet::HeaderLine& line : lines) {
    items.push_back(line.value.empty() ? line.name + ";" : line.text);
  }
  for (const char* own : {"Accept", "Expect", "Content-Type"}) {
    if (!inet::HasHeader(lines, own)) items.push_back(std::string(own) + ":");
  }
  return items;
}

// A caller's Content-Length must match the body that is sent: a different
// value would make the server read the request's framing wrong.
bool LengthLinesMatch(const std::vector<inet::HeaderLine>& lines, std::size_t bodySize) {
  // The comparison is on the exact text, so "Content-Length: 010" with a 10-byte body fails; every
  // such line must match, and with no such line any body passes.
  const std::string expected = std::to_string(bodySize);
  for (const inet::HeaderLine& line : lines) {
    if (inet::SameText(line.name, "Content-Length") && line.value != expected) return false;
  }
  return true;
}

// Takes the list by value so the caller can move it in and get it back filtered; it is used when a
// redirect turns the request into a GET without body.
std::vector<inet::HeaderLine> WithoutBodyLines(std::vector<inet::HeaderLine> lines) {
  std::erase_if(lines, [](const inet::HeaderLine& line) {
    return inet::SameText(line.name, "Content-Length") ||
           inet::SameText(line.name, "Content-Type");
  });
  return lines;
}

// Port 80 is left out: host "::1" with port 8080 gives "[::1]:8080", while "example.com" with port
// 80 gives "example.com".
std::string HostPort(const std::string& host, std::uint16_t port) {
  std::string text = inet::BracketedHost(host);
  if (port != INTERNET_DEFAULT_HTTP_PORT) text += ":" + std::to_string(port);
  return text;
}

// Runs one exchange and the redirects that follow it; the final answer, or
// null when the exchange failed.
std::unique_ptr<inet::Transfer> Exchange(const inet::RequestHandle& request,
                                         std::vector<inet::HeaderLine> lines, std::string body) {
  const inet::ConnectionHandle& connection = *request.connection;
  const inet::RootHandle& root = *connection.root;
  // A proxy list that named no usable HTTP proxy still opened a root, so the failure shows up
  // here, on every send.
  if (root.viaProxy && !root.proxy) return nullptr;

  inet::Origin origin{connection.host, connection.port, request.target};
  std::string verb = request.verb;
  // A POST counts as having a body even when the body is empty.
  bool withBody = !body.empty() || inet::SameText(verb, "POST");
  // hop 0 is the first exchange; the answer at hop 10 (kMaxRedirects) fails the send if it would
  // redirect again, so at most ten redirects are followed.
  for (int hop = 0;; ++hop) {
    inet::ExchangeSetup setup;
    if (root.viaProxy) {
      // An HTTP proxy gets the whole address as the target and is told the
      // origin in the Host line.
      setup.host = root.proxy->host;
      setup.port = root.proxy->port;
      setup.target = "http://" + HostPort(origin.host, origin.port) + origin.target;
    } else {
      setup.host = origin.host;
      setup.port = origin.port;
      setup.target = origin.target;
    }
    setup.verb = verb;
    setup.http10 = request.http10;
    setup.withBody = withBody;
    setup.body = body;
    setup.agent = root.agent;
    // Only a proxied exchange gets a Host line built here, since its target names the proxy's peer
    // only inside the URL.
    setup.headerItems =
        HeaderItems(lines, root.viaProxy ? "Host: " + HostPort(origin.host, origin.port) : "");
    // The time-outs are read afresh at each hop, so a value changed by another thread between hops
    // applies to the next one.
    setup.limits.connect = std::chrono::milliseconds(request.limits.connect.load());
    setup.limits.send = std::chrono::milliseconds(request.limits.send.load());
    setup.limits.receive = std::chrono::milliseconds(request.limits.receive.load());

    auto transfer = std::make_unique<inet::Transfer>(std::move(setup));
    // A failure at any hop fails the whole send, even after earlier hops succeeded.
    if (!transfer->AwaitHeaders()) return nullptr;
    const long status = transfer->Status();
    if (!inet::IsRedirectStatus(status)) return transfer;
    const std::string location = transfer->HeaderValue("Location");
    std::optional<inet::Origin> next = inet::ResolveLocation(origin, location);
    if (!next) return transfer;  // not followed: this answer is the result
    if (hop == inet::kMaxRedirects) return nullptr;
    // Example: a POST answered with 302 continues as a GET without body, and its Content-Length
    // and Content-Type lines are dropped; 307 and 308 keep verb, body and lines.
    if (inet::RedirectDropsBody(status, verb)) {
      verb = "GET";
      body.clear();
      withBody = false;
      lines = WithoutBodyLines(std::move(lines));
    }
    // The next hop may go to another host or port; through a proxy the proxy stays the same and
    // only the URL in the target changes.
    origin = std::move(*next);
  }
}

}  // namespace

extern "C" {

// proxyBypass and flags are ignored; any access type other than direct or proxy fails.
HINTERNET InternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR /*proxyBypass*/,
                        DWORD /*flags*/) {
  InitialiseCurlOnce();
  auto root = std::make_shared<inet::RootHandle>();
  root->agent = TextOf(agent);
  if (accessType == INTERNET_OPEN_TYPE_PROXY) {
    // An empty proxy text fails here, but a non-empty list that names no usable proxy still gives
    // a handle (see Exchange).
    if (proxy == nullptr || *proxy == '\0') return nullptr;
    root->viaProxy = true;
    root->proxy = inet::HttpProxyFrom(proxy);
  } else if (accessType != INTERNET_OPEN_TYPE_DIRECT) {
    return nullptr;
  }
  return inet::AddHandle(std::move(root));
}

HINTERNET InternetConnectA(HINTERNET internet, LPCSTR serverName, INTERNET_PORT serverPort,
                           LPCSTR /*userName*/, LPCSTR /*password*/, DWORD service,
                           DWORD /*flags*/, DWORD_PTR /*context*/) {
  auto root = Find<inet::RootHandle>(internet, HandleKind::Root);
  // Only the HTTP service is accepted; a stale name or a handle of another kind also fails.
  if (!root || service != INTERNET_SERVICE_HTTP) return nullptr;
  std::string host = TextOf(serverName);
  if (!inet::IsPlausibleHost(host)) return nullptr;
  auto connection = std::make_shared<inet::ConnectionHandle>();
  // The child copies its parent's time-outs once; later changes on the parent do not reach
  // children that already exist.
  connection->limits.CopyFrom(root->limits);
  connection->root = root;
  connection->host = std::move(host);
  // Port 0 stands for the default, 80.
  connection->port =
      serverPort == INTERNET_INVALID_PORT_NUMBER ? INTERNET_DEFAULT_HTTP_PORT : serverPort;
  return inet::AddHandle(std::move(connection));
}

HINTERNET HttpOpenRequestA(HINTERNET connect, LPCSTR verb, LPCSTR objectName, LPCSTR version,
                           LPCSTR /*referrer*/, LPCSTR* /*acceptTypes*/, DWORD flags,
                           DWORD_PTR /*context*/) {
  auto connection = Find<inet::ConnectionHandle>(connect, HandleKind::Connection);
  // A secure request fails at open; other flag bits, such as INTERNET_FLAG_RELOAD, are ignored.
  if (!connection || (flags & INTERNET_FLAG_SECURE) != 0) return nullptr;
  std::string method = TextOf(verb);
  if (method.empty()) method = "GET";
  // The verb must be a token, so "GET /" with its blank fails and cannot split the request line.
  if (!inet::IsTokenText(method)) return nullptr;
  auto request = std::make_shared<inet::RequestHandle>();
  request->limits.CopyFrom(connection->limits);
  request->connection = connection;
  request->verb = std::move(method);
  // A null object name becomes "/".
  request->target = inet::RequestTarget(TextOf(objectName));
  // Only the exact text "HTTP/1.0" selects it; null or any other version keeps the default.
  request->http10 = version != nullptr && std::strcmp(version, "HTTP/1.0") == 0;
  return inet::AddHandle(std::move(request));
}

// Time-outs are 32-bit millisecond counts; 0 stands for the default, 60000.
BOOL InternetSetOptionA(HINTERNET internet, DWORD option, LPVOID buffer, DWORD bufferLength) {
  // Any kind of handle takes these options, and the value must be exactly one 4-byte DWORD.
  std::shared_ptr<inet::Handle> handle = inet::FindHandle(internet);
  if (!handle || buffer == nullptr || bufferLength != sizeof(DWORD)) return 0;
  DWORD value = 0;
  std::memcpy(&value, buffer, sizeof value);
  if (value == 0) value = 60000;
  switch (option) {
    case INTERNET_OPTION_CONNECT_TIMEOUT: handle->limits.connect = value; return 1;
    case INTERNET_OPTION_SEND_TIMEOUT: handle->limits.send = value; return 1;
    case INTERNET_OPTION_RECEIVE_TIMEOUT: handle->limits.receive = value; return 1;
    default: return 0;
  }
}

BOOL HttpSendRequestA(HINTERNET request, LPCSTR headers, DWORD headersLength, LPVOID optional,
                      DWORD optionalLength) {
  auto handle = Find<inet::RequestHandle>(request, HandleKind::Request);
  if (!handle) return 0;
  // The lock is held for the whole exchange, so a read or query on the same request waits until
  // the send ends; other request handles are not held up.
  std::lock_guard lock(handle->mutex);
  // The previous answer is dropped before any check, so a failed send leaves no answer and later
  // reads and queries fail.
  handle->transfer.reset();
  std::string_view headerText;
  if (headers != nullptr) {
    // A length of -1 means the headers are a NUL-terminated string.
    headerText = headersLength == static_cast<DWORD>(-1) ? std::string_view(headers)
                                                         : std::string_view(headers, headersLength);
  }
  // A non-zero length with a null buffer fails; with length 0 the optional pointer is ignored.
  if (optional == nullptr && optionalLength > 0) return 0;
  std::string body;
  if (optionalLength > 0) body.assign(static_cast<const char*>(optional), optionalLength);
  std::optional<std::vector<inet::HeaderLine>> lines = inet::ParseHeaderLines(headerText);
  if (!lines || !LengthLinesMatch(*lines, body.size())) return 0;
  handle->transfer = Exchange(*handle, std::move(*lines), std::move(body));
  // A redirect answer that was not followed still counts as success.
  return handle->transfer ? 1 : 0;
}

BOOL InternetReadFile(HINTERNET file, LPVOID buffer, DWORD bytesToRead, DWORD* bytesRead) {
  // Zeroed first so that a caller sees 0 even when the call fails.
  if (bytesRead != nullptr) *bytesRead = 0;
  auto handle = Find<inet::RequestHandle>(file, HandleKind::Request);
  // bytesRead is required; a zero-length read with a null buffer is allowed.
  if (!handle || bytesRead == nullptr || (buffer == nullptr && bytesToRead > 0)) return 0;
  std::lock_guard lock(handle->mutex);
  if (!handle->transfer) return 0;
  std::size_t got = 0;
  auto result = handle->transfer->Read(static_cast<char*>(buffer), bytesToRead, got);
  *bytesRead = static_cast<DWORD>(got);
  // Only Failed reports failure; any other result reports success with *bytesRead set to the
  // count, which may be 0.
  return result == inet::Transfer::ReadResult::Failed ? 0 : 1;
}

BOOL HttpQueryInfoA(HINTERNET request, DWORD infoLevel, LPVOID buffer, DWORD* bufferLength,
                    DWORD* /*index*/) {
  auto handle = Find<inet::RequestHandle>(request, HandleKind::Request);
  // index is ignored, so each header block or status is returned whole.
  if (!handle || bufferLength == nullptr) return 0;
  std::lock_guard lock(handle->mutex);
  if (!handle->transfer) return 0;
  std::string answer;
  if (infoLevel == HTTP_QUERY_RAW_HEADERS_CRLF) {
    answer = handle->transfer->HeaderBlock();
  } else if (infoLevel == HTTP_QUERY_STATUS_CODE) {
    answer = std::to_string(handle->transfer->Status());
  } else {
    return 0;
  }
  // The check counts the terminating NUL: status 200 needs 4 bytes, so with *bufferLength 3 the
  // call fails and sets it to 4.
  if (buffer == nullptr || answer.size() + 1 > *bufferLength) {
    *bufferLength = static_cast<DWORD>(answer.size() + 1);
    return 0;
  }
  std::memcpy(buffer, answer.c_str(), answer.size() + 1);
  *bufferLength = static_cast<DWORD>(answer.size());
  return 1;
}

// Closing drops only the table's reference; a call that already found the handle keeps it alive
// until it returns.
BOOL InternetCloseHandle(HINTERNET internet) { return inet::RemoveHandle(internet) ? 1 : 0; }

}  // extern "C"
