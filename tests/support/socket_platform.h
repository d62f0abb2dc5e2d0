// The socket calls of the test servers that differ between POSIX sockets and
// Winsock 2, behind one interface. The build compiles one implementation:
// socket_platform_posix.cpp or socket_platform_win32.cpp; the code above this
// layer (socket_io.cpp, the loopback server) is the same on every platform.
//
// Promises: every socket handed out is non-blocking for ReceiveNow/SendNow and
// is not inherited by child processes; Winsock is started once per process
// before the first socket is made. All functions may be called from any thread.
#ifndef SHOW_VIEWER_TESTS_SUPPORT_SOCKET_PLATFORM_H
#define SHOW_VIEWER_TESTS_SUPPORT_SOCKET_PLATFORM_H

#include <cstddef>
#include <cstdint>
#include <optional>

namespace test_support {

// A socket: a file descriptor on POSIX, a SOCKET on Windows. Both fit in a
// signed pointer-sized integer, and both platforms' "no socket" value reads -1.
using Socket = std::intptr_t;
inline constexpr Socket kNoSocket = -1;

// A listening TCP socket on 127.0.0.1:port (0 = an ephemeral port), or kNoSocket.
Socket ListenLoopback(std::uint16_t port);
// The local port of a bound socket (0 when it cannot be read).
std::uint16_t LocalPort(Socket socket);
// The next connection on `listener`, or kNoSocket.
Socket AcceptConnection(Socket listener);
// A connection to 127.0.0.1:port (a plain client, for tests of the servers), or kNoSocket.
Socket ConnectLoopback(std::uint16_t port);

void CloseSocket(Socket socket);
// Closes with SO_LINGER {1, 0}: the peer sees a connection reset.
void ResetAndCloseSocket(Socket socket);
// Sends FIN; reading stays possible.
void ShutdownSending(Socket socket);

// Moves what can move without waiting: the number of bytes (> 0), 0 at the
// end of the stream (receiving only), or one of these.
inline constexpr std::ptrdiff_t kWouldBlock = -1;
inline constexpr std::ptrdiff_t kSocketFailed = -2;
std::ptrdiff_t ReceiveNow(Socket socket, char* buffer, std::size_t size);
std::ptrdiff_t SendNow(Socket socket, const char* bytes, std::size_t size);

enum class Direction { Read, Write };
enum class Wait { Ready, TimedOut, Woken, Failed };
// One wait until `socket` is ready for `direction` (an error or hang-up counts
// as ready: the next call reports it) or `wake` is readable, which wins. With
// socket == kNoSocket only `wake` is watched. A negative timeout waits without
// end. Empty when a signal cut the wait short: the caller waits again.
std::optional<Wait> PollOnce(Socket wake, Socket socket, Direction direction, int timeoutMs);

// A wake-up channel: once Trigger() has run, Watch() stays readable for good
// (nothing ever reads it), so every wait that watches it returns at once.
// A pipe on POSIX; a connected pair of loopback sockets on Windows, where
// WSAPoll waits on sockets only. Watch() is kNoSocket when it could not be made.
class WakeUpChannel {
 public:
  WakeUpChannel();
  ~WakeUpChannel();
  WakeUpChannel(const WakeUpChannel&) = delete;
  WakeUpChannel& operator=(const WakeUpChannel&) = delete;

  Socket Watch() const { return watch_; }
  void Trigger();

 private:
  Socket watch_ = kNoSocket;
  Socket trigger_ = kNoSocket;
};

}  // namespace test_support

#endif
