// A scripted HTTP server on 127.0.0.1 for tests.
//
// Each accepted connection plays one script: a list of steps (read a request,
// send bytes, pause, reset, close, ...) run in order on its own thread. The
// server records the raw bytes of every request it reads, so tests can check
// exactly what went over the wire. All members are thread-safe; the
// destructor ends every connection promptly (also stalled or endless ones)
// and joins every thread.
#ifndef SHOW_VIEWER_TESTS_SUPPORT_LOOPBACK_SERVER_H
#define SHOW_VIEWER_TESTS_SUPPORT_LOOPBACK_SERVER_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace test_support {

struct Action {  // one step a connection plays, in order
  enum class Kind { ReadRequest, Send, Pause, Reset, Close, SendEndless, StallForever };
  Kind kind;
  std::string bytes;                 // Send: what to send
  std::size_t chunk = 0;             // Send: 0 = all at once, else pieces of this size;
                                     // SendEndless: piece size
  std::chrono::milliseconds gap{0};  // Send: pause between pieces; Pause: duration
};

// Reads one request: through CR LF CR LF, then Content-Length body bytes (or a
// chunked body); records its raw bytes. When the client closes before the
// request is complete, the bytes that came are recorded (if any) and the
// script ends.
Action ReadRequest();
Action Send(std::string bytes, std::size_t chunk = 0, std::chrono::milliseconds gap = {});
Action Pause(std::chrono::milliseconds duration);
Action Reset();  // SO_LINGER{1,0} + close: the client sees a connection reset
Action Close();  // orderly close (also what happens at the end of a script)
Action SendEndless(std::size_t chunk = 65536);  // sends 'x' bytes until the client goes away
Action StallForever();  // keeps the connection open, sending nothing, until the server stops
using Script = std::vector<Action>;

// A complete answer: status line, given extra header lines (each ending CR LF),
// a Content-Length, the body.
std::string HttpResponse(int status, const std::string& body, const std::string& extraHeaders = "");
// A status line 200 and a Content-Length, without the body: for scripts that
// send the body in their own way (cut short, in pieces, slowly).
std::string ResponseHead(std::size_t contentLength);
// `size` bytes of a pattern that does not repeat within a few hundred bytes,
// zero bytes included, so that a lost, doubled or moved piece shows.
std::string PatternBody(std::size_t size);
// The request line of a recorded request, without its CR LF.
std::string RequestLine(const std::string& request);
// A script: ReadRequest, then Send(HttpResponse(...)), then Close.
Script Respond(int status, const std::string& body, const std::string& extraHeaders = "");

class LoopbackServer {
 public:
  // Connection i plays scripts[min(i, scripts.size()-1)]; with no scripts at
  // all, each connection is closed at once.
  explicit LoopbackServer(std::vector<Script> scripts);
  ~LoopbackServer();  // stops, closes every socket, joins every thread; fast
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::uint16_t Port() const;
  std::string HostPort() const;               // "127.0.0.1:<port>"
  std::vector<std::string> Requests() const;  // raw bytes of every request read, in arrival order
  std::size_t Connections() const;            // connections accepted so far
  // Waits (bounded) until at least n requests were recorded; false when the wait ran out.
  bool WaitForRequests(std::size_t n, std::chrono::milliseconds limit = std::chrono::seconds(10));

  // Additions beyond the basic interface:
  // How many script steps have been completed so far on connection i (0 when
  // connection i does not exist yet). Lets a test order itself against the
  // server, e.g. "the second Send has not started yet".
  std::size_t StepsDone(std::size_t connection) const;
  // Waits (bounded) until at least n connections were accepted.
  bool WaitForConnections(std::size_t n,
                          std::chrono::milliseconds limit = std::chrono::seconds(10));

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace test_support

#endif
