// The loopback server itself, driven by a plain client socket: what it records,
// how each kind of ending looks to the client, which script each connection
// plays, and that stopping the server ends connections that stall or flood a
// client that does not read.
#include "loopback_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "socket_io.h"

using namespace std::chrono_literals;
using namespace std::string_literals;
using test_support::LoopbackServer;
using test_support::Socket;

namespace {

enum class End { Open, Closed, Reset };  // Open: the bytes wanted came first, or the wait ran out

struct Received {
  std::string bytes;
  End end = End::Open;
};

// A plain client connection on 127.0.0.1 over the socket layer.
class Client {
 public:
  explicit Client(std::uint16_t port) : socket_(test_support::ConnectLoopback(port)) {}
  ~Client() {
    if (socket_ != test_support::kNoSocket) test_support::CloseSocket(socket_);
  }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool Connected() const { return socket_ != test_support::kNoSocket; }
  bool Send(std::string_view bytes) {
    return test_support::WriteAll(socket_, never_.Watch(), bytes);
  }

  // Reads until `size` bytes came, or the stream ended first.
  Received Receive(std::size_t size) {
    Received got;
    while (got.bytes.size() < size) {
      // A generous bound, so that a broken server fails the test instead of hanging it.
      if (test_support::WaitFor(socket_, test_support::Direction::Read, never_.Watch(), 20s) !=
          test_support::Wait::Ready) {
        return got;
      }
      char buffer[4096];
      const std::ptrdiff_t count = test_support::ReceiveNow(socket_, buffer, sizeof buffer);
      if (count > 0) {
        got.bytes.append(buffer, static_cast<std::size_t>(count));
      } else if (count == 0) {
        got.end = EndOfStream();
        return got;
      } else if (count == test_support::kSocketFailed) {
        got.end = End::Reset;
        return got;
      }
    }
    return got;
  }
  // Reads everything until the server ends the stream.
  Received ReceiveToEnd() { return Receive(std::string::npos); }

 private:
  // Whether a stream that reads as ended was closed in order or reset. Under
  // Wine a reset connection reads as an orderly end once the bytes before the
  // reset are taken; a send tells the two apart on every platform: it fails
  // on a reset connection, while a server that closed in order still takes
  // in what the client sends.
  End EndOfStream() {
    return test_support::SendNow(socket_, "?", 1) > 0 ? End::Closed : End::Reset;
  }

  test_support::WakeUpChannel never_;  // never triggered: waits end on their own
  Socket socket_;
};

const std::string kChunkedRequest =
    "PUT /chunks HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
    "5\r\nhello\r\n0\r\nX-Trailer: 1\r\n\r\n";
const std::string kLengthRequest = "POST /form HTTP/1.1\r\nContent-Length: 7\r\n\r\na=1&b=\0"s;

}  // namespace

TEST(LoopbackServerTest, RecordsPipelinedRequestsByteForByteAndClosesInOrder) {
  const std::string answer = test_support::HttpResponse(200, test_support::PatternBody(100000));
  LoopbackServer server({{test_support::ReadRequest(), test_support::ReadRequest(),
                          test_support::Send(answer, 4096)}});
  Client client(server.Port());
  ASSERT_TRUE(client.Connected());
  ASSERT_TRUE(client.Send(kLengthRequest + kChunkedRequest));  // both in one write

  const Received got = client.ReceiveToEnd();
  EXPECT_EQ(got.bytes, answer);
  EXPECT_EQ(got.end, End::Closed);
  EXPECT_EQ(server.Requests(), (std::vector<std::string>{kLengthRequest, kChunkedRequest}));
  EXPECT_EQ(test_support::RequestLine(server.Requests()[1]), "PUT /chunks HTTP/1.1");
}

TEST(LoopbackServerTest, ResetReachesTheClientAsAFailureNotAnEnd) {
  LoopbackServer server({{test_support::ReadRequest(), test_support::Send("partial"),
                          test_support::ReadRequest(), test_support::Reset()}});
  Client client(server.Port());
  ASSERT_TRUE(client.Send("GET /1 HTTP/1.1\r\n\r\n"));
  EXPECT_EQ(client.Receive(7).bytes, "partial");
  ASSERT_TRUE(client.Send("GET /2 HTTP/1.1\r\n\r\n"));
  const Received rest = client.ReceiveToEnd();
  EXPECT_EQ(rest.bytes, "");
  EXPECT_EQ(rest.end, End::Reset);
}

TEST(LoopbackServerTest, EachConnectionPlaysItsScriptAndTheLastOneRepeats) {
  LoopbackServer server({test_support::Respond(200, "first"), test_support::Respond(404, "rest")});
  const std::vector<std::string> bodies = {"first", "rest", "rest"};
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    SCOPED_TRACE(i);
    Client client(server.Port());
    ASSERT_TRUE(client.Send("GET / HTTP/1.1\r\n\r\n"));
    const Received got = client.ReceiveToEnd();
    EXPECT_EQ(got.end, End::Closed);
    EXPECT_EQ(got.bytes, test_support::HttpResponse(i == 0 ? 200 : 404, bodies[i]));
  }
  EXPECT_EQ(server.Connections(), 3u);

  LoopbackServer silent({});  // no scripts: each connection is closed at once
  Client client(silent.Port());
  const Received got = client.ReceiveToEnd();
  EXPECT_EQ(got.bytes, "");
  EXPECT_NE(got.end, End::Open);
}

TEST(LoopbackServerTest, StoppingEndsConnectionsThatStallOrFloodAClientThatDoesNotRead) {
  const std::vector<test_support::Script> scripts = {
      {test_support::ReadRequest(), test_support::StallForever()},
      {test_support::ReadRequest(), test_support::SendEndless()},
      {test_support::ReadRequest(), test_support::Pause(1h)},
      {test_support::ReadRequest(), test_support::ReadRequest()},  // a second one never comes
  };
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    SCOPED_TRACE(i);
    std::optional<LoopbackServer> server(std::in_place,
                                         std::vector<test_support::Script>{scripts[i]});
    Client client(server->Port());
    ASSERT_TRUE(client.Send("GET / HTTP/1.1\r\n\r\n"));
    ASSERT_TRUE(server->WaitForRequests(1));
    server.reset();  // must return although the connection has not ended by itself
    EXPECT_NE(client.ReceiveToEnd().end, End::Open);
  }
}
