// WebRequest against the platform's client library and a scripted loopback
// server. What the client does on its own comes from platform_client.h.
#include "web/web_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "loopback_server.h"
#include "platform_client.h"
#include "socket_io.h"
#include "web/client_library.h"
#include "web/event_pass.h"

using namespace std::chrono_literals;
using test_support::HttpResponse;
using test_support::LoopbackServer;
using test_support::PatternBody;
using test_support::ReadRequest;
using test_support::RequestLine;
using test_support::Respond;
using test_support::ResponseHead;
using test_support::Send;

namespace {

// The User-Agent value the request is expected to carry; it is checked on its own and also fed to
// ExpectedHeaderBlock to build the whole expected header block.
const std::string kAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
// The default Accept line that WebRequest appends when the caller's header text lacks "Accept: ".
// It ends in CR LF, so the Referer line that follows starts on a line of its own.
const std::string kDefaultAccept =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*\r\n";

// Turns Bytes and Text into std::string, so EXPECT_EQ can compare them with literals and print a
// readable difference when a check fails.
std::string Str(const Bytes& bytes) { return std::string(bytes.view()); }
std::string Str(const Text& text) { return std::string(text.view()); }

// Every test starts with the same client library path and no event-pass hook, so settings changed
// by one test cannot change what the next one sees.
class WebRequestTest : public testing::Test {
 protected:
  void SetUp() override {
    SetClientLibraryPathForTesting("");
    SetEventPassHook(nullptr);
  }
  // The hooks installed below use static variables of a single test, so each hook is cleared
  // before a later request could run it.
  void TearDown() override { SetEventPassHook(nullptr); }
};

}  // namespace

TEST_F(WebRequestTest, TheWindowsCallGoesOutByteForByte) {
  const std::string picture = "GIF89a" + PatternBody(3000);
  LoopbackServer server({Respond(200, picture, "Content-Type: image/gif\r\n")});
  const std::string address = server.HostPort() + "/12345/10/00/00.gif";

  const Bytes body = WebRequest(Text(address));

  EXPECT_EQ(Str(body), picture);
  ASSERT_EQ(server.Requests().size(), 1u);
  const std::string wire = server.Requests()[0];
  EXPECT_EQ(RequestLine(wire), "GET /12345/10/00/00.gif HTTP/1.1");
  // These are the three default lines, in the order WebRequest appends them. Referer is the
  // address exactly as passed: host, port and path, with no scheme added.
  const std::string ours =
      kDefaultAccept + "Referer: " + address + "\r\nAccept-Language: zh-cn\r\n";
  // The block holds the lines WebRequest adds together with the lines the platform client adds by
  // itself, so an extra, missing or reordered line fails this check.
  EXPECT_EQ(SentHeaderBlock(wire), ExpectedHeaderBlock(server.HostPort(), kAgent, ours));
  EXPECT_EQ(SentHeaderValue(wire, "User-Agent"), kAgent);
  // Everything from the first blank line to the end is just that blank line, so a GET sends no
  // body.
  EXPECT_EQ(wire.substr(wire.find("\r\n\r\n")), "\r\n\r\n");  // no body
}

TEST_F(WebRequestTest, BodiesComeBackWholeAndInOrderWhateverTheDelivery) {
  struct Case {
    const char* name;
    std::string body;
    test_support::Script script;
  };
  // A 70000-byte body needs many reads. At 512 bytes a read it takes 137 reads that return data
  // (136 full, one of 368), so the pieces are joined across many boundaries.
  const std::string big = PatternBody(70000);
  // Chunk sizes are in hex: 5, 1 and 200 (that is, 512). The decoded body is "hello", then " ",
  // then 512 'z', which is the expected "hello " + 512 z. Sending in 7-byte pieces splits the
  // chunk headers across reads.
  const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                              "5\r\nhello\r\n1\r\n \r\n200\r\n" + std::string(512, 'z') +
                              "\r\n0\r\n\r\n";
  const std::vector<Case> cases = {
      {"one piece", big, Respond(200, big)},
      {"bytes one by one", PatternBody(700),
       {ReadRequest(), Send(HttpResponse(200, PatternBody(700)), 1)}},
      {"pieces with pauses", big,
       {ReadRequest(), Send(HttpResponse(200, big), 4093, 2ms)}},
      {"exactly 512 bytes", PatternBody(512), Respond(200, PatternBody(512))},
      {"headers only", "", Respond(200, "")},
      {"no body, no length, closed", "",
       {ReadRequest(), Send("HTTP/1.1 204 No Content\r\n\r\n")}},
      {"chunked", "hello " + std::string(512, 'z'), {ReadRequest(), Send(chunked, 7)}},
      {"status 404 page", "<html>not here</html>", Respond(404, "<html>not here</html>")},
      {"body until close, no length", PatternBody(2000),
       {ReadRequest(), Send("HTTP/1.1 200 OK\r\n\r\n" + PatternBody(2000), 300)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh server with its own script, so one case's leftover bytes or closed
    // socket cannot reach the next.
    LoopbackServer server({c.script});
    EXPECT_EQ(Str(WebRequest(Text(server.HostPort() + "/a"))), c.body);
  }
}

TEST_F(WebRequestTest, BrokenAnswersGiveTheBytesReadBeforeTheFailure) {
  // The head announces 5000 body bytes, but only 1500 follow in each script, so the answer is
  // always cut short.
  const std::string head = ResponseHead(5000);
  const std::string part = PatternBody(1500);
  {
    SCOPED_TRACE("connection reset mid-body");
    LoopbackServer server({{ReadRequest(), Send(head + part), test_support::Pause(100ms),
                            test_support::Reset()}});
    const std::string got = Str(WebRequest(Text(server.HostPort() + "/a")));
    // After a reset, the client may have passed on fewer bytes than the server sent. The check
    // therefore only requires that what came back is the start of the sent body, in order.
    EXPECT_EQ(got, part.substr(0, got.size()));  // a prefix: what came before the reset
  }
  {
    SCOPED_TRACE("length larger than what is sent");
    LoopbackServer server({{ReadRequest(), Send(head + part), test_support::Close()}});
    // On a clean close, all 1500 bytes that arrived come back, even though the announced length
    // was never reached.
    EXPECT_EQ(Str(WebRequest(Text(server.HostPort() + "/a"))), part);
  }
}

TEST_F(WebRequestTest, MethodIsPostInTheCallersCaseOrElseGet) {
  struct Case {
    const char* method;
    const char* verbOnWire;
    const char* methodAfter;
  };
  // Only "POST" in any letter case is kept as the caller typed it. Any other text, including "POST
  // " with a trailing space and a lower-case "get", goes out as "GET" and is written back as
  // "GET".
  constexpr Case kCases[] = {
      {"POST", "POST", "POST"}, {"post", "post", "post"}, {"Post", "Post", "Post"},
      {"get", "GET", "GET"},    {"PUT", "GET", "GET"},    {"HEAD", "GET", "GET"},
      {"", "GET", "GET"},       {"POST ", "GET", "GET"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.method);
    LoopbackServer server({Respond(200, "ok")});
    Text method = c.method;
    const Text postData = "a=1";
    EXPECT_EQ(Str(WebRequest(Text(server.HostPort() + "/m"), &method, nullptr, nullptr, &postData)),
              "ok");
    EXPECT_EQ(method, Text(c.methodAfter));
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(RequestLine(server.Requests()[0]), std::string(c.verbOnWire) + " /m HTTP/1.1");
  }
}

TEST_F(WebRequestTest, PostCarriesFormContentLinesAfterTheDefaultsAndCountsBytes) {
  LoopbackServer server({Respond(200, "done")});
  const std::string address = server.HostPort() + "/form";
  Text method = "post";
  Text headers = "X-One: 1\r\n";
  // Content-Length counts bytes, not characters: 5 for "name=", 4 for the two two-byte characters,
  // and 4 for "&x=1", making 13.
  const Text postData = "name=\xD6\xD0\xCE\xC4&x=1";  // two two-byte characters: 13 bytes

  EXPECT_EQ(Str(WebRequest(Text(address), &method, nullptr, &headers, &postData)), "done");

  // The caller's lines come first, then the three defaults, and the two content lines come last.
  // The headers pointer receives this final text, which is the same text that goes on the wire
  // (checked at 338).
  const std::string expectedHeaders = "X-One: 1\r\n" + kDefaultAccept + "Referer: " + address +
                                      "\r\nAccept-Language: zh-cn\r\n"
                                      "Content-Type: application/x-www-form-urlencoded\r\n"
                                      "Content-Length: 13\r\n";
  EXPECT_EQ(Str(headers), expectedHeaders);
  ASSERT_EQ(server.Requests().size(), 1u);
  const std::string wire = server.Requests()[0];
  EXPECT_EQ(RequestLine(wire), "post /form HTTP/1.1");
  EXPECT_EQ(SentHeaderBlock(wire), ExpectedHeaderBlock(server.HostPort(), kAgent, expectedHeaders));
  // The post data follows the blank line byte for byte, with no conversion of the two-byte
  // characters.
  EXPECT_EQ(wire.substr(wire.find("\r\n\r\n") + 4), "name=\xD6\xD0\xCE\xC4&x=1");
}

TEST_F(WebRequestTest, PostWithoutDataSendsNoContentLinesAndNoBody) {
  LoopbackServer server({Respond(200, "empty")});
  Text method = "POST";
  Text headers;
  // With no post data, POST adds no content lines (checked in the returned header text) and no
  // body (checked on the wire).
  EXPECT_EQ(Str(WebRequest(Text(server.HostPort() + "/p"), &method, nullptr, &headers)), "empty");
  EXPECT_EQ(Str(headers).find("Content-Type"), std::string::npos);
  EXPECT_EQ(Str(headers).find("Content-Length"), std::string::npos);
  ASSERT_EQ(server.Requests().size(), 1u);
  const std::string wire = server.Requests()[0];
  EXPECT_EQ(wire.substr(wire.find("\r\n\r\n") + 4), "");
}

TEST_F(WebRequestTest, DefaultHeaderLinesAreAddedOnlyWhenTheirSearchTextIsMissing) {
  struct Case {
    const char* given;
    bool accept, referer, language;
  };
  // The Accept check looks for "accept: " in any letter case, anywhere in the text. So "X-Accept:
  // 1" counts as found, "Accept:text/html" does not (no space after the colon), and
  // "Accept-Language: en" suppresses only the language line.
  constexpr Case kCases[] = {
      {"accept: text/html\r\n", false, true, true},      // any letter case counts
      {"Accept:text/html\r\n", true, true, true},        // no space after the colon: not found
      {"X-Accept: 1\r\n", false, true, true},            // found anywhere, not only at a line start
      {"REFERER: x\r\nAccept-language: en\r\n", true, false, false},
      {"Accept-Language: en\r\n", true, true, false},   // "Accept-" is not "Accept: "
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.given);
    LoopbackServer server({Respond(200, "")});
    const std::string address = server.HostPort() + "/h";
    Text headers = c.given;
    WebRequest(Text(address), nullptr, nullptr, &headers);
    // The expected text is the given text followed by each default line that should be added, in
    // the fixed order Accept, Referer, Accept-Language.
    std::string expected = c.given;
    if (c.accept) expected += kDefaultAccept;
    if (c.referer) expected += "Referer: " + address + "\r\n";
    if (c.language) expected += "Accept-Language: zh-cn\r\n";
    EXPECT_EQ(Str(headers), expected);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(SentHeaderBlock(server.Requests()[0]),
              ExpectedHeaderBlock(server.HostPort(), kAgent, expected));
  }
}

TEST_F(WebRequestTest, HeaderTextWithoutFinalLineBreakJoinsTheFirstDefaultLine) {
  LoopbackServer server({Respond(200, "")});
  const std::string address = server.HostPort() + "/j";
  Text headers = "X-Last: 1";
  WebRequest(Text(address), nullptr, nullptr, &headers);
  // The defaults are appended right after the caller's text. "X-Last: 1" and the Accept line
  // therefore fuse into one line, and no line break is put in between.
  EXPECT_EQ(Str(headers), "X-Last: 1" + kDefaultAccept + "Referer: " + address +
                              "\r\nAccept-Language: zh-cn\r\n");
}

TEST_F(WebRequestTest, RefererCarriesTheAddressExactlyAsPassedSchemeIncluded) {
  LoopbackServer server({Respond(200, "")});
  const std::string address = "http://" + server.HostPort() + "/x?q=1";
  WebRequest(Text(address));
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(RequestLine(server.Requests()[0]), "GET /x?q=1 HTTP/1.1");
  EXPECT_NE(server.Requests()[0].find("\r\nReferer: " + address + "\r\n"), std::string::npos);
}

TEST_F(WebRequestTest, LineBreaksInTheAddressNeverStartANewLineOnTheWire) {
  LoopbackServer server({Respond(200, "")});
  const std::string address = server.HostPort() + "/1\r\nX-Injected: yes\r\n/10/00/00.gif";
  Text headers;
  WebRequest(Text(address), nullptr, nullptr, &headers);
  // The escaping shows up in the returned header text as well, because Referer carries the escaped
  // address.
  EXPECT_EQ(Str(headers).find("\r\nX-Injected"), std::string::npos);
  ASSERT_EQ(server.Requests().size(), 1u);
  const std::string wire = server.Requests()[0];
  EXPECT_EQ(wire.find("\r\nX-Injected"), std::string::npos);
  // The first LF on the wire belongs to the first CR LF. So no raw line break ends the request
  // line early.
  EXPECT_EQ(wire.find('\n'), wire.find("\r\n") + 1);  // the request line ends at its own CR LF
  // CR and LF become %0D and %0A. TargetOnWire then gives the form in which the platform client
  // writes that target on the request line.
  EXPECT_EQ(RequestLine(wire),
            "GET " + TargetOnWire("/1%0D%0AX-Injected: yes%0D%0A/10/00/00.gif") + " HTTP/1.1");
}

TEST_F(WebRequestTest, ProxyFormSendsAnAbsoluteTargetToTheProxy) {
  LoopbackServer proxy({Respond(200, "via proxy")});
  const Text proxyName = Text(proxy.HostPort());
  // With a proxy and an address that has no scheme, the host and default port 80 are split from
  // the address and sent to the proxy as an absolute target.
  const Bytes body = WebRequest("pictures.example/1/10/00/00.gif", nullptr, &proxyName);
  EXPECT_EQ(Str(body), "via proxy");
  ASSERT_EQ(proxy.Requests().size(), 1u);
  EXPECT_EQ(RequestLine(proxy.Requests()[0]),
            "GET " + ProxyTarget("pictures.example", 80, "/1/10/00/00.gif") + " HTTP/1.1");
  EXPECT_NE(proxy.Requests()[0].find("\r\nReferer: pictures.example/1/10/00/00.gif\r\n"),
            std::string::npos);

  const Text emptyProxy;  // "http=" alone: a proxy that is not there, or no proxy at all
  const Bytes direct = WebRequest(Text(proxy.HostPort() + "/x"), nullptr, &emptyProxy);
  // Whether an empty proxy name means a direct connection or a failed one depends on the platform
  // client, so the expected result is chosen from kPlatformClient.
  if (kPlatformClient.emptyProxyMeansDirect) {
    EXPECT_EQ(Str(direct), "via proxy");
    EXPECT_EQ(RequestLine(proxy.Requests().back()), "GET /x HTTP/1.1");
  } else {
    EXPECT_TRUE(direct.empty());
  }
}

TEST_F(WebRequestTest, ResponseHeadersFitOrLeaveTheBufferOfSpaces) {
  {
    LoopbackServer server({Respond(200, "abc", "X-Small: 1\r\n")});
    Text responseHeaders = "old";
    EXPECT_EQ(Str(WebRequest(Text(server.HostPort() + "/r"), nullptr, nullptr, nullptr, nullptr,
                             &responseHeaders)),
              "abc");
    // The whole head comes back, from the status line to the blank line, and it replaces the old
    // text completely.
    EXPECT_EQ(Str(responseHeaders), "HTTP/1.1 200 OK\r\nX-Small: 1\r\nContent-Length: 3\r\n\r\n");
  }
  {
    // The 1100-byte line alone makes the head longer than 1024 bytes. The result is 1024 spaces
    // and an empty body, not a cut-off head.
    LoopbackServer server({Respond(200, "", "X-Long: " + std::string(1100, 'l') + "\r\n")});
    Text responseHeaders = "old";
    EXPECT_TRUE(WebRequest(Text(server.HostPort() + "/r"), nullptr, nullptr, nullptr, nullptr,
                           &responseHeaders)
                    .empty());
    EXPECT_EQ(Str(responseHeaders), std::string(1024, ' '));
  }
}

TEST_F(WebRequestTest, RefusedConnectionGivesEmptyBytes) {
  // UnusedLoopbackPort gives 0 when it finds no free port, and that would make the test
  // meaningless.
  const std::uint16_t port = test_support::UnusedLoopbackPort();
  ASSERT_NE(port, 0);
  Text method = "get";
  Text responseHeaders = "untouched?";
  const Bytes body = WebRequest(Text("127.0.0.1:" + std::to_string(port) + "/x"), &method,
                                nullptr, nullptr, nullptr, &responseHeaders);
  EXPECT_TRUE(body.empty());
  // The method is rewritten to "GET" even when the connection is refused, so the rewrite does not
  // depend on a successful connect.
  EXPECT_EQ(method, Text("GET"));
}

TEST_F(WebRequestTest, EventPassRunsBeforeEveryRead) {
  // The hook is a lambda without captures, so the counter it raises lives in a static, reset at
  // the start of each run.
  static int passes;
  passes = 0;
  SetEventPassHook([] { ++passes; });
  // 2048 body bytes go out in 256-byte pieces with 5 ms pauses, so reads return data over and over
  // before the closing read returns 0.
  LoopbackServer server({{ReadRequest(), Send(HttpResponse(200, PatternBody(2048)), 256, 5ms)}});
  EXPECT_EQ(WebRequest(Text(server.HostPort() + "/e")).size(), 2048u);
  EXPECT_GE(passes, 5);  // at least 2048 / 512 reads with data, then the read of 0
}

TEST_F(WebRequestTest, ASecondCallInsideTheEventPassFinishesFirst) {
  static LoopbackServer* inner;
  static std::vector<std::string> order;
  order.clear();
  // The outer answer trickles out 3 bytes at a time with pauses, so the outer call is still
  // reading when its first event pass runs the nested call.
  LoopbackServer outer({{ReadRequest(), Send(HttpResponse(200, "outer body"), 3, 5ms)}});
  LoopbackServer innerServer({Respond(200, "inner body")});
  inner = &innerServer;
  SetEventPassHook([] {
    if (inner == nullptr) return;
    LoopbackServer* server = inner;
    inner = nullptr;  // one nested call only
    // The nested call runs to the end inside the outer call's event pass, so its body is recorded
    // before the outer call returns its own.
    order.push_back(Str(WebRequest(Text(server->HostPort() + "/in"))));
  });
  order.push_back(Str(WebRequest(Text(outer.HostPort() + "/out"))));
  EXPECT_EQ(order, (std::vector<std::string>{"inner body", "outer body"}));
}

// The response has no length and the server keeps sending. WebRequest stops at its cap and returns
// nothing, unlike the clean close at 293, which returns the partial body.
TEST_F(WebRequestTest, AnEndlessBodyStopsAtTheCapAndGivesEmptyBytes) {
  LoopbackServer server({{ReadRequest(), Send("HTTP/1.1 200 OK\r\n\r\n"),
                          test_support::SendEndless(1 << 20)}});
  EXPECT_TRUE(WebRequest(Text(server.HostPort() + "/endless")).empty());
}

TEST_F(WebRequestTest, ClientLibraryIsLoadedOnFirstUseAndReleasedAtShutdown) {
  // Releasing first means the checks hold whether or not an earlier test had already loaded the
  // library.
  ReleaseClientLibrary();
  EXPECT_FALSE(ClientLibraryLoaded());
  LoopbackServer server({Respond(200, "x")});
  EXPECT_EQ(Str(WebRequest(Text(server.HostPort() + "/l"))), "x");
  EXPECT_TRUE(ClientLibraryLoaded());
  ReleaseClientLibrary();
  EXPECT_FALSE(ClientLibraryLoaded());
}
