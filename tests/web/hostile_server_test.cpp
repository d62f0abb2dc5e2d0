// WebRequest against servers that misbehave: silence, stalls, drips, huge
// header blocks, broken framing, resets, redirect loops and redirects to other
// schemes. Each row says what WebRequest must return, and each is followed by
// a plain lookup against a fresh, well-behaved server, which must still work:
// nothing of a bad exchange may linger into the next one.
//
// The rows that wait on the real 18-second receive time-out live in their own
// test (HostileServerSlow), labelled "slow" in the build; WebRequest runs on
// one thread, so they run one after another.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

#include "loopback_server.h"
#include "platform_client.h"
#include "web/client_library.h"
#include "web/event_pass.h"
#include "web/web_request.h"

using namespace std::chrono_literals;
using namespace test_support;  // the loopback server and its script steps

namespace {

// What WebRequest must return for a row.
enum class Expect {
  Exactly,   // `body` itself
  PrefixOf,  // some prefix of `body`, the empty one included
};

struct Row {
  const char* name;
  Script script;  // every connection of the row's server plays it
  Expect expect;
  std::string body;
  std::size_t maxRequests = 0;  // when set: the server saw between 2 and this many requests
  std::string path = "/a";
};

std::string Str(const Bytes& bytes) { return std::string(bytes.view()); }


// Header lines that add up to about `size` bytes: one long line, or many short ones.
std::string OneLongHeader(std::size_t size) {
  return "X-Filler: " + std::string(size, 'h') + "\r\n";
}
std::string ManyHeaders(std::size_t size) {
  std::string lines;
  for (int i = 0; lines.size() < size; ++i) {
    lines += "X-Line-" + std::to_string(i) + ": " + std::string(50, 'v') + "\r\n";
  }
  return lines;
}

std::string Redirect(const std::string& location, const std::string& body) {
  return HttpResponse(302, body, "Location: " + location + "\r\n");
}

// Plays one row, prints how long WebRequest took and returns that time, then
// checks that a normal lookup against a fresh server still gets its body.
std::chrono::milliseconds PlayRow(const Row& row) {
  SCOPED_TRACE(row.name);
  std::chrono::milliseconds elapsed{};
  {
    LoopbackServer server({row.script});
    const auto start = std::chrono::steady_clock::now();
    const std::string got = Str(WebRequest(Text(server.HostPort() + row.path)));
    elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    std::cout << "[ row      ] " << std::left << std::setw(50) << row.name << std::right
              << std::setw(8) << std::fixed << std::setprecision(3) << elapsed.count() / 1000.0
              << " s, " << got.size() << " bytes" << std::endl;
    if (row.expect == Expect::Exactly) {
      EXPECT_EQ(got, row.body);
    } else {
      EXPECT_EQ(got, row.body.substr(0, got.size())) << "not a prefix of the body";
    }
    const std::size_t requests = server.Requests().size();
    if (row.maxRequests > 0) {
      EXPECT_GE(requests, 2u);
      EXPECT_LE(requests, row.maxRequests);
    } else {
      EXPECT_EQ(requests, 1u);
    }
  }
  const std::string fine = "GIF89a" + PatternBody(3000);
  LoopbackServer normal({Respond(200, fine)});
  EXPECT_EQ(Str(WebRequest(Text(normal.HostPort() + "/10001/10/00/00.gif"))), fine)
      << "the lookup after the row";
  return elapsed;
}

class HostileServerBase : public testing::Test {
 protected:
  void SetUp() override {
    SetClientLibraryPathForTesting("");
    SetEventPassHook(nullptr);
  }
};

class HostileServer : public HostileServerBase {};
class HostileServerSlow : public HostileServerBase {};

}  // namespace

// Rows that end on their own, without waiting for a time-out.
TEST_F(HostileServer, EachRowGivesItsAnswerAndTheNextLookupStillWorks) {
  const std::string picture = PatternBody(5000);
  const std::string sent = PatternBody(70000);
  const std::string chunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  const std::string chunkedBody = PatternBody(3000);
  std::string chunked = chunkedHead;
  for (std::size_t at = 0; at < chunkedBody.size(); at += 1000) {
    chunked += "3e8\r\n" + chunkedBody.substr(at, 1000) + "\r\n";
  }
  const std::string resetCut = chunked.substr(0, chunked.size() / 2);  // inside the second chunk

  const std::vector<Row> rows = {
      {"header block of 64 KB, one line", Respond(200, picture, OneLongHeader(64 * 1024)),
       Expect::Exactly, picture},
      {"header block of 64 KB, many lines", Respond(200, picture, ManyHeaders(64 * 1024)),
       Expect::Exactly, picture},
      {"chunked, size line not hex",
       {ReadRequest(), Send(chunkedHead + "5\r\nhello\r\nzz\r\nworld\r\n0\r\n\r\n"), Close()},
       Expect::PrefixOf,
       "hello"},
      {"chunked, size beyond any length",
       {ReadRequest(),
        Send(chunkedHead + "5\r\nhello\r\nFFFFFFFFFFFFFFFFFFFF\r\nworld\r\n0\r\n\r\n"), Close()},
       kPlatformClient.readsToTheCloseAfterAHugeChunkSize ? Expect::Exactly : Expect::PrefixOf,
       kPlatformClient.readsToTheCloseAfterAHugeChunkSize ? "helloworld\r\n0\r\n\r\n" : "hello"},
      {"chunked, reset in the middle of a chunk",
       {ReadRequest(), Send(resetCut, 700, 2ms), Pause(100ms), Reset()},
       Expect::PrefixOf,
       chunkedBody},
      {"length 1 MB, 70000 bytes sent in pieces, closed",
       {ReadRequest(), Send(ResponseHead(1 << 20) + sent, 8192, 1ms), Close()},
       Expect::Exactly,
       sent},
      {"redirect to https", Respond(302, "moved to https", "Location: https://127.0.0.1/x\r\n"),
       Expect::Exactly, kPlatformClient.followsRedirectsToHttps ? "" : "moved to https"},
      {"redirect to ftp", Respond(302, "moved to ftp", "Location: ftp://127.0.0.1/x\r\n"),
       Expect::Exactly, "moved to ftp"},
  };
  for (const Row& row : rows) PlayRow(row);

  // A redirect loop ends at the client's limit; a client without one would
  // follow it for ever, so there the row cannot be played.
  if (kPlatformClient.redirectLimit == 0) {
    std::cout << "[ row      ] redirect loop, 302 to itself: left out, the client has no redirect "
                 "limit"
              << std::endl;
  } else {
    PlayRow({"redirect loop, 302 to itself",
             {ReadRequest(), Send(Redirect("/loop", "again")), Close()},
             Expect::Exactly,
             "",
             /*maxRequests=*/kPlatformClient.redirectLimit + 1,
             "/loop"});
  }
}

// Rows that wait on the real receive time-out of 18 seconds, or come close.
// Only the first two wait for it; the drip shows that a byte now and then
// keeps an exchange alive. The bound only checks that each row ends.
TEST_F(HostileServerSlow, StallsEndAtTheReceiveTimeOutAndADripComesBackWhole) {
  const std::string part = PatternBody(1500);
  const std::string drip = "drip!";
  const std::vector<Row> rows = {
      {"no answer at all", {ReadRequest(), StallForever()}, Expect::Exactly, ""},
      {"headers, then a stall mid-body",
       {ReadRequest(), Send(ResponseHead(5000) + part), StallForever()},
       Expect::Exactly,
       part},
      {"a drip of one byte a second, then close",
       {ReadRequest(), Send(ResponseHead(drip.size())), Pause(1s), Send(drip, 1, 1s), Close()},
       Expect::Exactly,
       drip},
  };
  std::chrono::milliseconds longest{};
  for (const Row& row : rows) {
    const std::chrono::milliseconds elapsed = PlayRow(row);
    EXPECT_LT(elapsed, 60s) << row.name;
    longest = std::max(longest, elapsed);
  }
  std::cout << "[ row      ] longest: " << longest.count() / 1000.0 << " s" << std::endl;
}
