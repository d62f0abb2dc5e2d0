// What the library puts on the wire: the request line, its own Host and
// User-Agent lines, then the caller's lines verbatim and in order, and
// nothing that the caller's text could use to inject lines.
#include <gtest/gtest.h>

#include <string>

#include "inet_client.h"
#include "loopback_server.h"

namespace {

using inet_test::Handles;
using inet_test::kAgent;
using inet_test::Open;
using inet_test::Options;
using inet_test::SendText;
using namespace test_support;  // the loopback server and its script steps

// The part of a request the library writes itself: the request line, Host with the loopback
// server's port, and User-Agent with kAgent. Each line ends in CRLF.
std::string Head(const std::string& requestLine, std::uint16_t port) {
  return requestLine + "\r\nHost: 127.0.0.1:" + std::to_string(port) +
         "\r\nUser-Agent: " + kAgent + "\r\n";
}

struct WireCase {
  const char* name;
  std::string verb;
  std::string path;
  std::string headers;
  std::string body;
  // The verb and path as they should appear in the request line, without the trailing " HTTP/1.1"
  // added by nothing else.
  std::string requestLine;  // expected
  // Everything after the User-Agent line, including the blank line that ends the headers and any
  // body bytes.
  std::string tail;         // expected after Host and User-Agent
};

class Wire : public testing::TestWithParam<WireCase> {};

// The server answers one request with "ok". Reading that body back shows that the exchange
// completed before the captured request is compared byte for byte.
TEST_P(Wire, SendsExactlyTheseBytes) {
  const WireCase& c = GetParam();
  LoopbackServer server({Respond(200, "ok")});
  Options options;
  options.verb = c.verb;
  options.path = c.path;
  Handles handles;
  ASSERT_TRUE(Open(handles, server.Port(), options));
  ASSERT_TRUE(SendText(handles.request, c.headers, c.body));
  EXPECT_EQ(inet_test::ReadAll(handles.request).bytes, "ok");
  ASSERT_EQ(server.Requests().size(), 1u);
  // The whole request must be exactly the library's own lines followed by the expected tail, with
  // nothing added, dropped or reordered.
  EXPECT_EQ(server.Requests()[0], Head(c.requestLine, server.Port()) + c.tail);
}

// The three lines are sent as the headers text of the first case. They also form its expected
// tail, with the blank line added after them.
const std::string kDefaultLines =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
    "Referer: 127.0.0.1/1/10/00/00.gif\r\nAccept-Language: zh-cn\r\n";

// The cases show the following. Headers without a final CRLF get one. Duplicate names and empty
// values stay. The verb's case is kept. A POST without Content-Length gets one counting the body,
// even when the body is empty. Control bytes in the path become %XX while spaces and high bytes do
// not. An empty path or verb falls back to "/" or GET. Each test is named after its case's name
// field.
INSTANTIATE_TEST_SUITE_P(
    Requests, Wire,
    testing::Values(
        WireCase{"ThreeDefaultLines", "GET", "/1/10/00/00.gif", kDefaultLines, "",
                 "GET /1/10/00/00.gif HTTP/1.1", kDefaultLines + "\r\n"},
        WireCase{"DuplicatesAndEmptyValueKept", "GET", "/", "X-Dup: 1\r\nX-Empty:\r\nX-Dup: 2",
                 "", "GET / HTTP/1.1", "X-Dup: 1\r\nX-Empty:\r\nX-Dup: 2\r\n\r\n"},
        WireCase{"LowerCasePostWithCallersLengthLines", "post", "/form",
                 "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 7\r\n",
                 "a=1&b=2", "post /form HTTP/1.1",
                 "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 7\r\n\r\n"
                 "a=1&b=2"},
        WireCase{"MixedCasePostWithoutLengthGetsOne", "Post", "/", "", "a=1", "Post / HTTP/1.1",
                 "Content-Length: 3\r\n\r\na=1"},
        WireCase{"PostWithEmptyBody", "POST", "/", "", "", "POST / HTTP/1.1",
                 "Content-Length: 0\r\n\r\n"},
        WireCase{"SpacesAndHighBytesInPathGoOutRaw", "GET", "/a b/\xb2\xe2.gif", "", "",
                 "GET /a b/\xb2\xe2.gif HTTP/1.1", "\r\n"},
        WireCase{"ControlBytesInPathAreEncoded", "GET", "/a\r\nX-Injected: 1\x7f\t", "", "",
                 "GET /a%0D%0AX-Injected: 1%7F%09 HTTP/1.1", "\r\n"},
        WireCase{"EmptyPathIsRoot", "GET", "", "", "", "GET / HTTP/1.1", "\r\n"},
        WireCase{"EmptyVerbIsGet", "", "/", "", "", "GET / HTTP/1.1", "\r\n"}),
    [](const testing::TestParamInfo<WireCase>& info) { return info.param.name; });

// With an empty agent string, the request goes straight from Host to the blank line.
TEST(WireAgent, EmptyAgentSendsNoUserAgentLine) {
  LoopbackServer server({Respond(200, "")});
  Options options;
  options.agent = "";
  Handles handles;
  ASSERT_TRUE(Open(handles, server.Port(), options));
  ASSERT_TRUE(SendText(handles.request, ""));
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0],
            "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n\r\n");
}

// Each refused header text gets its own server and handles, so one case's connection count cannot
// leak into the next.
TEST(WireRefused, UnsafeHeaderTextFailsTheSendAndNothingIsSent) {
  const std::string cases[] = {
      "X-A: 1\nX-B: 2\r\n",  // bare LF
      "X-A: 1\rX-B: 2\r\n",  // bare CR
      "NoColonHere\r\n",     // not a header line
      ": no name\r\n",       // empty name
      "X A: 1\r\n",          // a blank in the name
      "X-A: \x01\r\n",       // control byte in the value
      "X-A: 1\x7f\r\n",      // DEL
  };
  for (const std::string& headers : cases) {
    SCOPED_TRACE(testing::PrintToString(headers));
    LoopbackServer server({Respond(200, "ok")});
    Handles handles;
    ASSERT_TRUE(Open(handles, server.Port()));
    EXPECT_FALSE(SendText(handles.request, headers));
    // Starting at 7 makes it visible that the failed read sets the count back to 0.
    DWORD count = 7;
    char buffer[16];
    EXPECT_FALSE(InternetReadFile(handles.request, buffer, sizeof buffer, &count));
    EXPECT_EQ(count, 0u);
    // A refused send never opens a connection to the server, so no request bytes can reach it.
    EXPECT_EQ(server.Connections(), 0u);
    EXPECT_TRUE(server.Requests().empty());
  }
}

// The header claims 9 bytes while the body has 3, and the send is refused before any connection is
// made.
TEST(WireRefused, ContentLengthThatDisagreesWithTheBodyFailsTheSend) {
  LoopbackServer server({Respond(200, "ok")});
  Handles handles;
  ASSERT_TRUE(Open(handles, server.Port(), Options{.verb = "POST"}));
  EXPECT_FALSE(SendText(handles.request, "Content-Length: 9\r\n", "a=1"));
  EXPECT_EQ(server.Connections(), 0u);
}

// The raw calls are used instead of Open, because Open would record a test failure for each null
// request handle these cases expect. No server is needed, since only the request handles are
// opened.
TEST(WireRefused, VerbsWithNonTokenBytesAreRefused) {
  HINTERNET root = InternetOpenA(kAgent, INTERNET_OPEN_TYPE_DIRECT, "", "", 0);
  HINTERNET connection =
      InternetConnectA(root, "127.0.0.1", 80, "", "", INTERNET_SERVICE_HTTP, 0, 0);
  ASSERT_NE(connection, nullptr);
  // Each verb holds a byte outside an HTTP token: a space, CR and LF, parentheses, or a high byte.
  for (const char* verb : {"GE T", "GET\r\nX: 1", "G(E)T", "G\xb2"}) {
    EXPECT_EQ(HttpOpenRequestA(connection, verb, "/", "HTTP/1.1", nullptr, nullptr, 0, 0),
              nullptr)
        << verb;
  }
  // The secure flag is also refused for a request over this HTTP connection.
  EXPECT_EQ(HttpOpenRequestA(connection, "GET", "/", "HTTP/1.1", nullptr, nullptr,
                             INTERNET_FLAG_SECURE, 0),
            nullptr);
  // The root is released before the connection, in the same order Handles uses.
  InternetCloseHandle(root);
  InternetCloseHandle(connection);
}

struct ProxyCase {
  const char* name;
  // The two forms of list differ only in this prefix.
  std::string listHead;  // followed by 127.0.0.1:<server port>
};

class Proxy : public testing::TestWithParam<ProxyCase> {};

// The target host and port 8089 are never contacted. The loopback server stands in as the proxy,
// so it should receive the absolute URL and a Host line naming the target.
TEST_P(Proxy, ProxyGetsTheAbsoluteTarget) {
  LoopbackServer proxy({Respond(200, "via proxy")});
  const std::string list = GetParam().listHead + proxy.HostPort();
  Handles handles;
  Options options;
  options.proxyList = list.c_str();
  options.host = "pictures.example";
  options.path = "/1/10/00/00.gif";
  // The target's port must appear both in the absolute URL and in the Host line.
  ASSERT_TRUE(Open(handles, 8089, options));
  ASSERT_TRUE(SendText(handles.request, "Accept-Language: zh-cn\r\n"));
  EXPECT_EQ(inet_test::ReadAll(handles.request).bytes, "via proxy");
  ASSERT_EQ(proxy.Requests().size(), 1u);
  EXPECT_EQ(proxy.Requests()[0],
            "GET http://pictures.example:8089/1/10/00/00.gif HTTP/1.1\r\n"
            "Host: pictures.example:8089\r\nUser-Agent: " +
                std::string(kAgent) + "\r\nAccept-Language: zh-cn\r\n\r\n");
}

// The proxy is given either as an "http=" entry or as a bare host:port.
INSTANTIATE_TEST_SUITE_P(Lists, Proxy,
                         testing::Values(ProxyCase{"HttpEntry", "http="},
                                         ProxyCase{"BareHostPort", ""}),
                         [](const testing::TestParamInfo<ProxyCase>& info) {
                           return info.param.name;
                         });

// An "http=" entry with no address after it lets all three handles open, but there is nowhere to
// send. No server is started.
TEST(ProxyEmpty, EmptyHttpEntryOpensButTheSendFails) {
  Handles handles;
  Options options;
  options.proxyList = "http=";
  ASSERT_TRUE(Open(handles, 80, options));
  EXPECT_FALSE(SendText(handles.request, ""));
  // The first read already returns 0 bytes, and it reports failure.
  inet_test::Body body = inet_test::ReadAll(handles.request);
  EXPECT_EQ(body.bytes, "");
  EXPECT_FALSE(body.lastReadOk);
}

}  // namespace
