/*
 * Performs one HTTP exchange through the client wrappers. It opens a root handle (direct or
 * through a proxy), connects to the address's host and port, and opens a GET or POST request for
 * its path. It then sets three timeouts, guards and completes the header text, sends, and reads
 * the body in chunks. The raw response headers can also be copied out. ExchangeHandles owns the
 * three handles, so each early return closes whatever was opened. Send results are not checked;
 * only a missing handle or an oversized body ends the exchange early.
 */
#include "web/web_request.h"


#include "common/text_ops.h"
#include "web/client_library.h"
#include "web/event_pass.h"
#include "web/request_guard.h"
#include "web/url.h"

namespace {

constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
// Eighteen seconds, used for the connect, receive and send timeouts alike.
constexpr DWORD kTimeoutMs = 18000;
constexpr DWORD kReadChunk = 512;
constexpr DWORD kHeaderBufferSize = 1024;

const Text kCrLf = "\r\n";

// The client handles of one exchange. They are released root first, then the
// connection, then the request, on every path out of WebRequest.
struct ExchangeHandles {
  HINTERNET root = nullptr;
  HINTERNET connection = nullptr;
  HINTERNET request = nullptr;

  ExchangeHandles() = default;
  ExchangeHandles(const ExchangeHandles&) = delete;
  ExchangeHandles& operator=(const ExchangeHandles&) = delete;
  ~ExchangeHandles() {
    if (root != nullptr) client::InternetCloseHandle(root);
    if (connection != nullptr) client::InternetCloseHandle(connection);
    if (request != nullptr) client::InternetCloseHandle(request);
  }
};

// A default is added only when the name with its ": " is absent, in any letter case. These lines
// are added after GuardHeaderText, so the address is escaped here.
void AddDefaultHeaderLines(Text& headers, const Text& address) {
  if (FindTextNoCase(headers, "Accept: ") == -1) {
    headers += Text(
                   "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
                   "application/x-shockwave-flash, application/vnd.ms-excel, "
                   "application/vnd.ms-powerpoint, application/msword, */*") +
               kCrLf;
  }
  if (FindTextNoCase(headers, "Referer: ") == -1) {
    headers += Text("Referer: ") + EscapeControlBytes(address) + kCrLf;
  }
  if (FindTextNoCase(headers, "Accept-Language: ") == -1) {
    headers += Text("Accept-Language: zh-cn") + kCrLf;
  }
}

void SetTimeout(HINTERNET request, DWORD option) {
  DWORD value = kTimeoutMs;
  client::InternetSetOptionA(request, option, &value, sizeof value);
}

// Reads until a read reports 0 bytes. False when the body outgrew the cap.
bool ReadBody(HINTERNET request, Bytes& body) {
  // Starts at 1 so that the loop runs at least once.
  DWORD count = 1;
  while (count > 0) {
    unsigned char buffer[kReadChunk];  // a fresh buffer for every pass
    RunEventPass();
    // Reset before each read, so a read that writes no count ends the loop instead of repeating
    // the previous count.
    count = 0;
    client::InternetReadFile(request, buffer, kReadChunk, &count);
    if (count > kReadChunk) count = kReadChunk;  // never trust a count past the buffer
    // Written as a subtraction so that nothing overflows; it holds because body.size() never
    // exceeds the cap. With 100 bytes of room left, a 512-byte chunk returns false.
    if (count > kMaxBodyBytes - body.size()) return false;
    body.append(buffer, count);
  }
  return true;
}

Text FetchResponseHeaders(HINTERNET request) {
  char buffer[kHeaderBufferSize + 1];
  // The space fill means that a query which writes nothing yields 1024 spaces.
  for (DWORD i = 0; i < kHeaderBufferSize; ++i) buffer[i] = ' ';
  buffer[kHeaderBufferSize] = '\0';
  DWORD length = kHeaderBufferSize;
  client::HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, buffer, &length, nullptr);
  buffer[kHeaderBufferSize] = '\0';  // whatever the client did, the text ends in the buffer
  return Text(buffer);
}

}  // namespace

Bytes WebRequest(const Text& address, Text* method, const Text* proxy, Text* headers,
                 const Text* postData, Text* responseHeaders) {
  Text leftOutMethod;
  Text leftOutHeaders;
  const Text leftOutPostData;
  // These references make the rewrites below land in the caller's variables, or in locals when an
  // argument is left out.
  Text& methodText = method != nullptr ? *method : leftOutMethod;
  Text& headerText = headers != nullptr ? *headers : leftOutHeaders;
  const Text& body = postData != nullptr ? *postData : leftOutPostData;

  ExchangeHandles handles;
  if (proxy == nullptr) {
    handles.root = client::InternetOpenA(kUserAgent, INTERNET_OPEN_TYPE_DIRECT, "", "", 0);
  } else {
    // A proxy of "h:8080" gives the list "http=h:8080".
    const Text proxyList = Text("http=") + *proxy;
    handles.root =
        client::InternetOpenA(kUserAgent, INTERNET_OPEN_TYPE_PROXY, proxyList.c_str(), "", 0);
  }
  if (handles.root == nullptr) return Bytes();

  {
    const Text host = EscapeControlBytes(UrlHost(address));
    const std::int32_t port = UrlPort(address);
    // The client's port is 16 bits wide: only the low 16 bits reach it.
    handles.connection = client::InternetConnectA(
        handles.root, host.c_str(), static_cast<INTERNET_PORT>(static_cast<std::uint32_t>(port)),
        "", "", INTERNET_SERVICE_HTTP, 0, 0);
  }
  if (handles.connection == nullptr) return Bytes();

  // "post" stays as written, is not "GET", and so takes the POST branch below.
  if (UpperCase(methodText) != Text("POST")) methodText = "GET";

  {
    const Text path = EscapeControlBytes(UrlPath(address));
    handles.request = client::HttpOpenRequestA(handles.connection, methodText.c_str(),
                                               path.c_str(), "HTTP/1.1", nullptr, nullptr,
                                               INTERNET_FLAG_RELOAD, 0);
  }
  if (handles.request == nullptr) return Bytes();

  SetTimeout(handles.request, INTERNET_OPTION_CONNECT_TIMEOUT);
  SetTimeout(handles.request, INTERNET_OPTION_RECEIVE_TIMEOUT);
  SetTimeout(handles.request, INTERNET_OPTION_SEND_TIMEOUT);

  // Guarding runs before the defaults are added, and the defaults hold only fixed text and the
  // escaped address.
  headerText = GuardHeaderText(headerText);
  AddDefaultHeaderLines(headerText, address);

  if (methodText == Text("GET")) {
    client::HttpSendRequestA(handles.request, headerText.c_str(),
                             static_cast<DWORD>(headerText.size()), const_cast<char*>(""), 0);
  } else {
    // Content-Type and Content-Length are added after guarding, and only when there is a body to
    // send.
    if (!body.empty()) {
      headerText += Text("Content-Type: application/x-www-form-urlencoded") + kCrLf;
      headerText += Text("Content-Length: ") +
                    DecimalText(static_cast<std::int64_t>(body.size())) + kCrLf;
    }
    client::HttpSendRequestA(handles.request, headerText.c_str(),
                             static_cast<DWORD>(headerText.size()),
                             const_cast<char*>(body.c_str()), static_cast<DWORD>(body.size()));
  }

  Bytes received;
  // An oversized body discards everything read so far.
  if (!ReadBody(handles.request, received)) return Bytes();

  // The headers are queried only after the body has been read to its end.
  if (responseHeaders != nullptr) *responseHeaders = FetchResponseHeaders(handles.request);

  return received;
}
