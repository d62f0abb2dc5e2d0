// Control bytes never reach the client raw: the guard on its own, and
// WebRequest on the wire through the platform's client against the loopback
// server, with a CR LF typed into the account.
#include "web/request_guard.h"

#include <gtest/gtest.h>

#include <string>

#include "loopback_server.h"
#include "web/web_request.h"

namespace {

std::string Str(const Text& text) { return std::string(text.view()); }

}  // namespace

TEST(RequestGuard, EscapesControlBytesAndKeepsEverythingElse) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"/12345/10/00/00.gif", "/12345/10/00/00.gif"},
      {"/1\r\nX: 1/10/00/00.gif", "/1%0D%0AX: 1/10/00/00.gif"},
      {"/a\tb\x7F\x01", "/a%09b%7F%01"},
      {"/\xCA\xE4 x", "/\xCA\xE4 x"},  // two-byte characters and spaces stay as typed
  };
  for (const Case& c : cases) EXPECT_EQ(Str(EscapeControlBytes(Text(c.in))), c.out) << c.in;
}

TEST(RequestGuard, HeaderTextKeepsItsLineEndsAndNothingElseThatEndsALine) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"A: 1\r\nB: 2\r\n", "A: 1\r\nB: 2\r\n"},
      {"A: 1\r\nB: 2", "A: 1\r\nB: 2"},                    // an open last line stays open
      {"A: 1\nB: 2\rC: 3\r\n", "A: 1%0AB: 2%0DC: 3\r\n"},  // bare LF and CR
      {"A: 1\r\n\r\nGET /x HTTP/1.1\r\n", "A: 1\r\nGET /x HTTP/1.1\r\n"},  // no early end
      {"\r\nA:\tx\x1B\r\n", "A:\tx%1B\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Str(GuardHeaderText(Text(c.in))), c.out) << c.in;
}

TEST(RequestGuard, AnAccountWithCrLfNeverReachesTheWireRaw) {
  using test_support::LoopbackServer;
  LoopbackServer server({test_support::Respond(200, "GIF89a")});
  const std::string address = server.HostPort() + "/1\r\nX-Injected:yes\r\n\r\nGET/2/10/00/00.gif";
  Text headers;
  WebRequest(Text(address), nullptr, nullptr, &headers);
  ASSERT_TRUE(server.WaitForRequests(1));
  const std::string request = server.Requests()[0];
  EXPECT_EQ(request.find("\r\nX-Injected:yes\r\n"), std::string::npos) << request;
  EXPECT_EQ(test_support::RequestLine(request),
            "GET /1%0D%0AX-Injected:yes%0D%0A%0D%0AGET/2/10/00/00.gif HTTP/1.1");
  EXPECT_NE(request.find("Referer: " + server.HostPort() +
                         "/1%0D%0AX-Injected:yes%0D%0A%0D%0AGET/2/10/00/00.gif\r\n"),
            std::string::npos)
      << request;
  // The header text that was sent: the three default lines and nothing more.
  std::string sent = Str(headers);
  int lines = 0;
  for (std::size_t end; (end = sent.find("\r\n")) != std::string::npos; ++lines)
    sent.erase(0, end + 2);
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(sent, "");
}
