// The answer's raw header block (HttpQueryInfoA) and redirects: which
// answer is the result, and what the redirected request sends.
#include <gtest/gtest.h>

#include <string>

#include "inet_client.h"
#include "loopback_server.h"

namespace {

using inet_test::Handles;
using inet_test::Open;
using inet_test::Options;
using inet_test::ReadAll;
using inet_test::SendText;
using namespace test_support;  // the loopback server and its script steps

// Fills a buffer of `size` spaces and asks for the raw header block into it; the spaces show which
// bytes the call wrote. length goes in as the buffer size and comes back as what was written or
// what is needed. The buffer is returned whether or not the call succeeded.
std::string RawHeaders(HINTERNET request, DWORD size, BOOL* ok, DWORD* length) {
  std::string buffer(size, ' ');
  *length = size;
  *ok = HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, buffer.data(), length, nullptr);
  return buffer;
}

TEST(RawHeaders, BlockFitsOrBufferIsLeftUntouched) {
  const std::string block = "HTTP/1.1 200 OK\r\nX-Picture: yes\r\nContent-Length: 2\r\n\r\n";
  LoopbackServer server({Respond(200, "ok", "X-Picture: yes\r\n")});
  Handles handles;
  ASSERT_TRUE(Open(handles, server.Port()));
  BOOL ok = TRUE;
  DWORD length = 0;
  // Before the request is sent there is no answer, so the query fails.
  RawHeaders(handles.request, 1024, &ok, &length);
  EXPECT_FALSE(ok) << "no answer yet";
  ASSERT_TRUE(SendText(handles.request, ""));
  EXPECT_EQ(ReadAll(handles.request).bytes, "ok");

  // On success the length leaves out the terminating zero byte, which is still written right after
  // the block.
  std::string buffer = RawHeaders(handles.request, 1024, &ok, &length);
  EXPECT_TRUE(ok);
  EXPECT_EQ(length, block.size());
  EXPECT_EQ(buffer.substr(0, block.size() + 1), block + '\0');

  // A buffer exactly the block's size fails, reports block size + 1 as the size needed, and is
  // left all spaces.
  const DWORD tight = static_cast<DWORD>(block.size());  // no room for the zero byte
  buffer = RawHeaders(handles.request, tight, &ok, &length);
  EXPECT_FALSE(ok);
  EXPECT_EQ(length, block.size() + 1);
  EXPECT_EQ(buffer, std::string(tight, ' '));

  buffer = RawHeaders(handles.request, tight + 1, &ok, &length);
  EXPECT_TRUE(ok);
  EXPECT_EQ(buffer, block + '\0');

  // A query level other than HTTP_QUERY_RAW_HEADERS_CRLF is refused here.
  length = 64;
  EXPECT_FALSE(HttpQueryInfoA(handles.request, 1, buffer.data(), &length, nullptr));
}

TEST(RawHeaders, LongBlockDoesNotFitTheUsualBuffer) {
  const std::string extra = "X-Long: " + std::string(2000, 'L') + "\r\n";
  LoopbackServer server({Respond(200, "body", extra)});
  Handles handles;
  ASSERT_TRUE(Open(handles, server.Port()));
  ASSERT_TRUE(SendText(handles.request, ""));
  EXPECT_EQ(ReadAll(handles.request).bytes, "body");
  BOOL ok = TRUE;
  DWORD length = 0;
  std::string buffer = RawHeaders(handles.request, 1024, &ok, &length);
  EXPECT_FALSE(ok);
  EXPECT_EQ(buffer, std::string(1024, ' '));
  // The needed length adds up the status line, the long header, the Content-Length line with the
  // blank line, and one for the zero byte; the 1024-byte buffer stays untouched.
  EXPECT_EQ(length, std::string("HTTP/1.1 200 OK\r\n").size() + extra.size() +
                        std::string("Content-Length: 4\r\n\r\n").size() + 1);
}

TEST(RawHeaders, LargeBlocksUpToACap) {
  // Each line is 7 + 990 + 2 = 999 bytes, so 100 lines make 99,900 bytes and 300 lines make
  // 299,700; the two scripts answer the two connections in turn.
  const std::string line = "X-Big: " + std::string(990, 'b') + "\r\n";
  std::string large;
  for (int i = 0; i < 100; ++i) large += line;  // about 100 KB: kept
  std::string huge;
  for (int i = 0; i < 300; ++i) huge += line;  // about 300 KB: the exchange fails
  LoopbackServer server({Respond(200, "ok", large), Respond(200, "ok", huge)});
  {
    Handles handles;
    ASSERT_TRUE(Open(handles, server.Port()));
    ASSERT_TRUE(SendText(handles.request, ""));
    EXPECT_EQ(ReadAll(handles.request).bytes, "ok");
    BOOL ok = FALSE;
    DWORD length = 0;
    std::string buffer = RawHeaders(handles.request, 200000, &ok, &length);
    EXPECT_TRUE(ok);
    EXPECT_NE(buffer.find(large), std::string::npos);
  }
  Handles handles;
  ASSERT_TRUE(Open(handles, server.Port()));
  // A block of about 300 KB makes the send itself fail.
  EXPECT_FALSE(SendText(handles.request, ""));
}

// The server sends an interim 100 Continue ahead of the real answer on the same connection; only
// the final 200 answer's headers are kept as the block.
TEST(RawHeaders, InterimAnswerIsNotTheBlock) {
  LoopbackServer server(
      {{ReadRequest(), Send("HTTP/1.1 100 Continue\r\n\r\n" + HttpResponse(200, "ok")), Close()}});
  Handles handles;
  ASSERT_TRUE(Open(handles, server.Port()));
  ASSERT_TRUE(SendText(handles.request, ""));
  EXPECT_EQ(ReadAll(handles.request).bytes, "ok");
  BOOL ok = FALSE;
  DWORD length = 0;
  std::string buffer = RawHeaders(handles.request, 1024, &ok, &length);
  EXPECT_TRUE(ok);
  EXPECT_EQ(buffer.substr(0, length), "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n");
}

// Answers one connection with the given status, a Location header and the body "moved", then
// closes it, so following the redirect takes a new connection.
Script Redirect(int status, const std::string& location) {
  return {ReadRequest(), Send(HttpResponse(status, "moved", "Location: " + location + "\r\n")),
          Close()};
}

struct RedirectCase {
  const char* name;
  std::string verb;
  int status;
  std::string location;  // "{port}" stands for the server's port
  std::string secondRequestLine;
  // Whether the followed request still carries the body a=1 and its Content-Length header.
  bool secondHasBody;
};

class Redirects : public testing::TestWithParam<RedirectCase> {};

TEST_P(Redirects, AreFollowedToTheFinalAnswer) {
  const RedirectCase& c = GetParam();
  // An absolute location names a second server, started first for its port.
  LoopbackServer elsewhere({Respond(200, "final")});
  std::string location = c.location;
  const bool toElsewhere = location.find("{port}") != std::string::npos;
  // Six is the length of "{port}". A location without it stays on the first server, whose second
  // script answers the next connection with "final".
  if (toElsewhere) location.replace(location.find("{port}"), 6, std::to_string(elsewhere.Port()));
  LoopbackServer first({Redirect(c.status, location), Respond(200, "final")});
  LoopbackServer& second = toElsewhere ? elsewhere : first;

  Handles handles;
  ASSERT_TRUE(Open(handles, first.Port(), Options{.verb = c.verb, .path = "/dir/first"}));
  const std::string body = c.verb == "GET" ? "" : "a=1";
  // The X-Kept header added at send time must reach the redirected request too.
  ASSERT_TRUE(SendText(handles.request, "X-Kept: 1\r\n", body));
  EXPECT_EQ(ReadAll(handles.request).bytes, "final");
  // The last request the answering server recorded is the redirected one.
  std::vector<std::string> requests = second.Requests();
  ASSERT_FALSE(requests.empty());
  const std::string& last = requests.back();
  EXPECT_EQ(RequestLine(last), c.secondRequestLine);
  EXPECT_NE(last.find("\r\nX-Kept: 1\r\n"), std::string::npos);
  EXPECT_EQ(last.find("\r\n\r\na=1") != std::string::npos, c.secondHasBody) << last;
  EXPECT_EQ(last.find("Content-Length") != std::string::npos, c.secondHasBody) << last;
}

// The relative location "other" is resolved against /dir/first to /dir/other. 302 and 303 turn a
// POST, written in either case, into a GET without a body, while 307 and 308 keep the verb exactly
// as written, lowercase included, along with its body.
INSTANTIATE_TEST_SUITE_P(
    Hops, Redirects,
    testing::Values(
        RedirectCase{"FoundToAbsolutePath", "GET", 302, "/next", "GET /next HTTP/1.1", false},
        RedirectCase{"MovedToRelativePath", "GET", 301, "other", "GET /dir/other HTTP/1.1", false},
        RedirectCase{"AbsoluteUrlOtherServer", "GET", 302, "http://127.0.0.1:{port}/there",
                     "GET /there HTTP/1.1", false},
        RedirectCase{"SeeOtherTurnsPostIntoGet", "POST", 303, "/next", "GET /next HTTP/1.1",
                     false},
        RedirectCase{"FoundTurnsPostIntoGet", "post", 302, "/next", "GET /next HTTP/1.1", false},
        RedirectCase{"TemporaryKeepsPostAndBody", "post", 307, "/next", "post /next HTTP/1.1",
                     true},
        RedirectCase{"PermanentKeepsPostAndBody", "POST", 308, "/next", "POST /next HTTP/1.1",
                     true}),
    [](const testing::TestParamInfo<RedirectCase>& info) { return info.param.name; });

// The one script answers every connection with the same redirect: the client follows ten of them,
// then fails the send, leaving nothing to read.
TEST(RedirectLimits, EndlessRedirectsFailTheSend) {
  LoopbackServer server({Redirect(302, "/again")});
  Handles handles;
  ASSERT_TRUE(Open(handles, server.Port()));
  EXPECT_FALSE(SendText(handles.request, ""));
  inet_test::Body body = ReadAll(handles.request);
  EXPECT_EQ(body.bytes, "");
  EXPECT_FALSE(body.lastReadOk);
  EXPECT_EQ(server.Connections(), 11u);  // the request and ten redirects
}

// A Location with https or ftp is not followed. The 302 itself, with its 5-byte body "moved", is
// the answer, and no second connection is made.
TEST(RedirectLimits, RedirectToAnotherSchemeIsTheAnswer) {
  for (const char* location : {"https://127.0.0.1/secure", "ftp://127.0.0.1/file"}) {
    LoopbackServer server({Redirect(302, location), Respond(200, "never")});
    Handles handles;
    ASSERT_TRUE(Open(handles, server.Port()));
    ASSERT_TRUE(SendText(handles.request, ""));
    EXPECT_EQ(ReadAll(handles.request).bytes, "moved");
    BOOL ok = FALSE;
    DWORD length = 0;
    std::string buffer = RawHeaders(handles.request, 1024, &ok, &length);
    EXPECT_TRUE(ok);
    EXPECT_EQ(buffer.substr(0, length),
              "HTTP/1.1 302 Found\r\nLocation: " + std::string(location) +
                  "\r\nContent-Length: 5\r\n\r\n");
    EXPECT_EQ(server.Connections(), 1u);
  }
}

}  // namespace
