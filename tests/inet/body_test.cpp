// How the body is handed out: as soon as any byte is there, whole and in
// order whatever the framing, and with a count of 0 at the end (read TRUE) or
// when the exchange breaks (read FALSE, after the bytes that came).
#include <gtest/gtest.h>

#include <string>

#include "inet_client.h"
#include "loopback_server.h"
#include "socket_io.h"

namespace {

using namespace std::chrono_literals;
using inet_test::Handles;
using inet_test::Open;
using inet_test::Options;
using inet_test::ReadAll;
using inet_test::SendText;
using namespace test_support;  // the loopback server and its script steps

TEST(Body, FirstReadReturnsAsSoonAsBytesAreThere) {
  // Steps: 1 read request, 2 send three bytes, 3 pause, 4 send the rest.
  LoopbackServer server({{ReadRequest(), Send("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nabc"),
                          Pause(10s), Send("def"), Close()}});
  Handles handles;
  ASSERT_TRUE(Open(handles, server.Port()));
  ASSERT_TRUE(SendText(handles.request, ""));
  // The buffer is larger than the six-byte body, so a read that waited to fill it would block
  // through the server's ten-second pause.
  char buffer[512];
  DWORD count = 0;
  ASSERT_TRUE(InternetReadFile(handles.request, buffer, sizeof buffer, &count));
  EXPECT_EQ(count, 3u);
  EXPECT_LT(server.StepsDone(0), 3u) << "the read waited for the server's pause";
  EXPECT_EQ(std::string(buffer, count), "abc");
  // Releasing the handles now ends the exchange; the server is stopped in its pause.
}

// One framing case: the server's script, the bytes expected in order, and whether the read that
// returns a count of 0 succeeds.
struct BodyCase {
  const char* name;
  Script script;
  std::string body;  // expected
  bool endsOk;       // what the final read (count 0) says
};

class Bodies : public testing::TestWithParam<BodyCase> {};

TEST_P(Bodies, ComeBackWholeThenEnd) {
  const BodyCase& c = GetParam();
  LoopbackServer server({c.script});
  Handles handles;
  ASSERT_TRUE(Open(handles, server.Port()));
  ASSERT_TRUE(SendText(handles.request, ""));
  inet_test::Body body = ReadAll(handles.request);
  EXPECT_EQ(body.bytes, c.body);
  EXPECT_EQ(body.lastReadOk, c.endsOk);
}

// A body of exactly 512 bytes, a round size that must still end cleanly with a count of 0.
const std::string k512(512, 'q');
// 3000 bytes cycling through a to z, so a dropped, doubled or reordered piece changes the text.
const std::string kPieces = [] {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}();

// Send's second and third arguments split the bytes into pieces of that size with that gap, so
// headers and chunk lines arrive cut across reads. An HTTP/1.0 answer without a length ends well
// at close. A bad chunk size, a close short of Content-Length or a reset each end with a FALSE
// read after the bytes that did come.
INSTANTIATE_TEST_SUITE_P(
    Framing, Bodies,
    testing::Values(
        BodyCase{"HeadersOnly", Respond(200, ""), "", true},
        BodyCase{"NotFoundBodyIsReturned", Respond(404, "<html>no such picture</html>"),
                 "<html>no such picture</html>", true},
        BodyCase{"Exactly512Bytes", Respond(200, k512), k512, true},
        BodyCase{"SmallPiecesWithGaps",
                 {ReadRequest(), Send(HttpResponse(200, kPieces), 97, 1ms), Close()},
                 kPieces,
                 true},
        BodyCase{"Chunked",
                 {ReadRequest(),
                  Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                       "3\r\nabc\r\n5\r\ndefgh\r\n0\r\n\r\n",
                       4, 2ms),
                  Close()},
                 "abcdefgh",
                 true},
        BodyCase{"CloseDelimited",
                 {ReadRequest(), Send("HTTP/1.0 200 OK\r\n\r\nuntil close"), Close()},
                 "until close",
                 true},
        BodyCase{"MalformedChunked",
                 {ReadRequest(),
                  Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\nZZ\r\n"),
                  Close()},
                 "abc",
                 false},
        BodyCase{"ShorterThanContentLength",
                 {ReadRequest(), Send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabcd"),
                  Close()},
                 "abcd",
                 false},
        BodyCase{"ResetMidBody",
                 {ReadRequest(), Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabcd"),
                  Pause(200ms), Reset()},
                 "abcd",
                 false}),
    [](const testing::TestParamInfo<BodyCase>& info) { return info.param.name; });

TEST(Body, LargeBodyThroughSmallReadsComesBackWholeAndInOrder) {
  std::string big(8 * 1024 * 1024, '\0');
  // Each byte depends on its offset and on which 4096-byte block it falls in, so a swapped or
  // repeated block would not match.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7 + i / 4096) & 0xFF);
  LoopbackServer server({Respond(200, big)});
  Handles handles;
  ASSERT_TRUE(Open(handles, server.Port()));
  ASSERT_TRUE(SendText(handles.request, ""));
  // Reads in 512-byte pieces, so the 8 MiB body takes 16384 reads.
  inet_test::Body body = ReadAll(handles.request, 512);
  EXPECT_TRUE(body.lastReadOk);
  EXPECT_EQ(body.bytes.size(), big.size());
  // Compared with == so that a mismatch does not print two 8 MiB strings.
  EXPECT_TRUE(body.bytes == big);
}

// Two of ten bytes arrive and then nothing; after 300 ms idle the read ends FALSE with those two
// bytes.
TEST(Body, ReceiveTimeOutEndsAStalledBody) {
  LoopbackServer server(
      {{ReadRequest(), Send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nab"), StallForever()}});
  Handles handles;
  ASSERT_TRUE(Open(handles, server.Port(), Options{.receiveTimeoutMs = 300}));
  ASSERT_TRUE(SendText(handles.request, ""));
  inet_test::Body body = ReadAll(handles.request);
  EXPECT_EQ(body.bytes, "ab");
  EXPECT_FALSE(body.lastReadOk);
}

// The time-out passes before any header arrives, so the send fails and nothing can be read.
TEST(Body, ReceiveTimeOutBeforeTheAnswerFailsTheSend) {
  LoopbackServer server({{ReadRequest(), StallForever()}});
  Handles handles;
  ASSERT_TRUE(Open(handles, server.Port(), Options{.receiveTimeoutMs = 300}));
  EXPECT_FALSE(SendText(handles.request, ""));
  inet_test::Body body = ReadAll(handles.request);
  EXPECT_EQ(body.bytes, "");
  EXPECT_FALSE(body.lastReadOk);
}

// Each 50 ms gap is far under the 1000 ms time-out, but the whole body takes about 40 × 50 = 2000
// ms, so a limit on the total time would cut it.
TEST(Body, ReceiveTimeOutIsAnIdleTimerNotATotal) {
  const std::string text(40, 'z');  // 40 pieces, 50 ms apart: far longer than the time-out
  LoopbackServer slow({{ReadRequest(), Send("HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n"),
                        Send(text, 1, 50ms), Close()}});
  Handles handles;
  ASSERT_TRUE(Open(handles, slow.Port(), Options{.receiveTimeoutMs = 1000}));
  ASSERT_TRUE(SendText(handles.request, ""));
  inet_test::Body body = ReadAll(handles.request);
  EXPECT_EQ(body.bytes, text);
  EXPECT_TRUE(body.lastReadOk);
}

// The server never reads, so a 64 MiB body cannot all go out. The 300 ms send time-out, set on the
// request handle, fails the send, and the read after it fails too.
TEST(Body, SendTimeOutEndsABodyThatCannotGoOut) {
  LoopbackServer server({{StallForever()}});  // never reads
  Handles handles;
  ASSERT_TRUE(Open(handles, server.Port(), Options{.verb = "POST"}));
  DWORD timeout = 300;
  ASSERT_TRUE(InternetSetOptionA(handles.request, INTERNET_OPTION_SEND_TIMEOUT, &timeout,
                                 sizeof timeout));
  EXPECT_FALSE(SendText(handles.request, "", std::string(64 * 1024 * 1024, 'b')));
  EXPECT_FALSE(ReadAll(handles.request).lastReadOk);
}

// Nothing listens on the port, so the refusal shows up at send time.
TEST(Body, RefusedConnectionFailsTheSendAndTheRead) {
  Handles handles;
  ASSERT_TRUE(Open(handles, UnusedLoopbackPort()));
  EXPECT_FALSE(SendText(handles.request, ""));
  inet_test::Body body = ReadAll(handles.request);
  EXPECT_EQ(body.bytes, "");
  EXPECT_FALSE(body.lastReadOk);
}

}  // namespace
