// The socket layer on Windows: Winsock 2 (started once per process), WSAPoll,
// closesocket, and a connected pair of loopback sockets as the wake-up channel.
// Sockets are made non-inheritable and switched to non-blocking mode, since
// Winsock has no per-call MSG_DONTWAIT.
#include <winsock2.h>

#include <utility>

#include "socket_platform.h"

namespace test_support {

namespace {

// Ours maps INVALID_SOCKET to kNoSocket; every other handle is kept as its value.
SOCKET Win(Socket socket) { return static_cast<SOCKET>(socket); }
Socket Ours(SOCKET socket) {
  return socket == INVALID_SOCKET ? kNoSocket : static_cast<Socket>(socket);
}

bool StartWinsock() {
  // A function-local static is initialised once, even when several threads call this, and its
  // result is remembered, so a failed start is not tried again.
  static const bool started = [] {
    WSADATA data;
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

// A nonzero FIONBIO argument puts the socket in non-blocking mode.
bool MakeNonBlocking(SOCKET socket) {
  u_long on = 1;
  return ::ioctlsocket(socket, FIONBIO, &on) == 0;
}

SOCKET NewTcpSocket() {
  if (!StartWinsock()) return INVALID_SOCKET;
  // WSA_FLAG_NO_HANDLE_INHERIT keeps the socket out of child processes from the moment it is made.
  return ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                      WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
}

sockaddr_in LoopbackAddress(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = ::htons(port);
  address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
  return address;
}

bool SameAddress(const sockaddr_in& a, const sockaddr_in& b) {
  return a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
}

}  // namespace

Socket ListenLoopback(std::uint16_t port) {
  const SOCKET socket = NewTcpSocket();
  if (socket == INVALID_SOCKET) return kNoSocket;
  // No SO_REUSEADDR: on Windows it would let another socket take a port that
  // is in use. Exclusive use keeps the port ours while we listen.
  BOOL on = TRUE;
  ::setsockopt(socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on),
               sizeof on);
  // The listener itself stays blocking, so AcceptConnection and the WakeUpChannel constructor
  // block in accept.
  const sockaddr_in address = LoopbackAddress(port);
  if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(socket, 64) != 0) {
    ::closesocket(socket);
    return kNoSocket;
  }
  return Ours(socket);
}

std::uint16_t LocalPort(Socket socket) {
  sockaddr_in address{};
  int length = sizeof address;
  if (::getsockname(Win(socket), reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  return ::ntohs(address.sin_port);
}

Socket AcceptConnection(Socket listener) {
  // ReceiveNow and SendNow pass no flags, so the accepted socket must be made non-blocking here.
  // If that fails, the connection is closed and kNoSocket is returned.
  const SOCKET socket = ::accept(Win(listener), nullptr, nullptr);
  if (socket == INVALID_SOCKET) return kNoSocket;
  ::SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0);
  if (!MakeNonBlocking(socket)) {
    ::closesocket(socket);
    return kNoSocket;
  }
  return Ours(socket);
}

Socket ConnectLoopback(std::uint16_t port) {
  const SOCKET socket = NewTcpSocket();
  if (socket == INVALID_SOCKET) return kNoSocket;
  const sockaddr_in address = LoopbackAddress(port);
  // The connect runs while the socket is still blocking, so it returns only once the connection is
  // made; non-blocking mode is set afterwards.
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      !MakeNonBlocking(socket)) {
    ::closesocket(socket);
    return kNoSocket;
  }
  return Ours(socket);
}

void CloseSocket(Socket socket) { ::closesocket(Win(socket)); }

// Lingering on with a timeout of 0 makes closesocket abort the connection, so the peer sees a
// reset.
void ResetAndCloseSocket(Socket socket) {
  linger hard{1, 0};
  ::setsockopt(Win(socket), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&hard),
               sizeof hard);
  ::closesocket(Win(socket));
}

void ShutdownSending(Socket socket) { ::shutdown(Win(socket), SD_SEND); }

namespace {
// On a non-blocking socket, WSAEWOULDBLOCK means nothing can move right now; WSAEINTR is treated
// the same way.
std::ptrdiff_t Moved(int result) {
  if (result != SOCKET_ERROR) return result;
  const int error = ::WSAGetLastError();
  return (error == WSAEWOULDBLOCK || error == WSAEINTR) ? kWouldBlock : kSocketFailed;
}

// recv and send take an int length, so a size above 2^30 is capped. One call then moves at most 1
// GiB, and WriteAll or the reader loops for the rest.
int Clamped(std::size_t size) { return size > 1 << 30 ? 1 << 30 : static_cast<int>(size); }
}  // namespace

std::ptrdiff_t ReceiveNow(Socket socket, char* buffer, std::size_t size) {
  return Moved(::recv(Win(socket), buffer, Clamped(size), 0));
}

std::ptrdiff_t SendNow(Socket socket, const char* bytes, std::size_t size) {
  return Moved(::send(Win(socket), bytes, Clamped(size), 0));
}

// Follows the same rules as the POSIX version: wake in slot 0 wins, and a result with no revents
// set asks the caller to poll again.
std::optional<Wait> PollOnce(Socket wake, Socket socket, Direction direction, int timeoutMs) {
  const SHORT events = direction == Direction::Read ? POLLIN : POLLOUT;
  WSAPOLLFD fds[2] = {{Win(wake), POLLIN, 0}, {Win(socket), events, 0}};
  const ULONG count = socket == kNoSocket ? 1 : 2;
  const int ready = ::WSAPoll(fds, count, timeoutMs);
  if (ready == SOCKET_ERROR) {
    if (::WSAGetLastError() == WSAEINTR) return std::nullopt;
    return Wait::Failed;
  }
  if (fds[0].revents != 0) return Wait::Woken;
  if (ready == 0) return Wait::TimedOut;
  if (fds[1].revents != 0) return Wait::Ready;
  return std::nullopt;
}

// A listener on an ephemeral loopback port, one connection to it, and the
// accepted end. The accepted peer must be our own connecting socket: any
// other connection that comes in between is turned away.
WakeUpChannel::WakeUpChannel() {
  // The listener exists only inside the constructor and is closed at the end whether or not the
  // pair was made. When any step fails, Watch() stays kNoSocket.
  const Socket listener = ListenLoopback(0);
  if (listener == kNoSocket) return;
  Socket connector = ConnectLoopback(LocalPort(listener));
  if (connector != kNoSocket) {
    // The connector's own address and port, which the accepted peer must match.
    sockaddr_in mine{};
    int length = sizeof mine;
    ::getsockname(Win(connector), reinterpret_cast<sockaddr*>(&mine), &length);
    for (;;) {
      sockaddr_in peer{};
      int peerLength = sizeof peer;
      const SOCKET accepted =
          ::accept(Win(listener), reinterpret_cast<sockaddr*>(&peer), &peerLength);
      // accept blocks on the listener; a failed accept ends the search and leaves the channel
      // unmade.
      if (accepted == INVALID_SOCKET) break;
      if (SameAddress(peer, mine)) {
        ::SetHandleInformation(reinterpret_cast<HANDLE>(accepted), HANDLE_FLAG_INHERIT, 0);
        // The accepted end becomes the watched end. It stays blocking, because it is only polled
        // and never read.
        watch_ = Ours(accepted);
        // The exchange empties connector, so the cleanup below does not close the trigger end.
        trigger_ = std::exchange(connector, kNoSocket);
        break;
      }
      ::closesocket(accepted);
    }
  }
  if (connector != kNoSocket) CloseSocket(connector);
  CloseSocket(listener);
}

WakeUpChannel::~WakeUpChannel() {
  if (watch_ != kNoSocket) ::closesocket(Win(watch_));
  if (trigger_ != kNoSocket) ::closesocket(Win(trigger_));
}

// Sends one byte that nothing ever reads, so the watched end stays readable.
void WakeUpChannel::Trigger() {
  const char stop = 1;
  ::send(Win(trigger_), &stop, 1, 0);
}

}  // namespace test_support
