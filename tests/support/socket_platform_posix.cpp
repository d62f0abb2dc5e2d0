// The socket layer on POSIX: plain descriptors, poll(), and a pipe as the
// wake-up channel. Descriptors are close-on-exec; every send and receive is
// MSG_DONTWAIT, and sends never raise SIGPIPE.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "socket_platform.h"

namespace test_support {

namespace {
// A Socket holds a descriptor here, so narrowing it to int loses nothing.
int Fd(Socket socket) { return static_cast<int>(socket); }

sockaddr_in LoopbackAddress(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  // The port and address are stored in network byte order.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}
}  // namespace

Socket ListenLoopback(std::uint16_t port) {
  // SOCK_CLOEXEC keeps the descriptor out of child processes from the moment it is made. The
  // listen backlog is 64.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return kNoSocket;
  int one = 1;  // a fixed port may be taken again while old connections linger in TIME_WAIT
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address = LoopbackAddress(port);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, 64) != 0) {
    ::close(fd);
    return kNoSocket;
  }
  return fd;
}

// After a bind to port 0, this reads back the port the system chose.
std::uint16_t LocalPort(Socket socket) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getsockname(Fd(socket), reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  return ntohs(address.sin_port);
}

Socket AcceptConnection(Socket listener) {
  // Sets close-on-exec atomically. The socket stays blocking; ReceiveNow and SendNow get
  // non-blocking behaviour from MSG_DONTWAIT on each call instead.
  const int fd = ::accept4(Fd(listener), nullptr, nullptr, SOCK_CLOEXEC);
  return fd < 0 ? kNoSocket : fd;
}

Socket ConnectLoopback(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return kNoSocket;
  sockaddr_in address = LoopbackAddress(port);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return kNoSocket;
  }
  return fd;
}

void CloseSocket(Socket socket) { ::close(Fd(socket)); }

// Lingering on with a timeout of 0 makes close discard unsent data and send a reset instead of
// FIN.
void ResetAndCloseSocket(Socket socket) {
  linger hard{1, 0};
  ::setsockopt(Fd(socket), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  ::close(Fd(socket));
}

void ShutdownSending(Socket socket) { ::shutdown(Fd(socket), SHUT_WR); }

namespace {
// EINTR counts as kWouldBlock, so callers wait again and retry. Any other error is a failure, and
// 0 passes through as the end of the stream.
std::ptrdiff_t Moved(ssize_t result) {
  if (result >= 0) return result;
  return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? kWouldBlock : kSocketFailed;
}
}  // namespace

std::ptrdiff_t ReceiveNow(Socket socket, char* buffer, std::size_t size) {
  return Moved(::recv(Fd(socket), buffer, size, MSG_DONTWAIT));
}

std::ptrdiff_t SendNow(Socket socket, const char* bytes, std::size_t size) {
  // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE.
  return Moved(::send(Fd(socket), bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT));
}

std::optional<Wait> PollOnce(Socket wake, Socket socket, Direction direction, int timeoutMs) {
  const short events = direction == Direction::Read ? POLLIN : POLLOUT;
  // wake sits in slot 0 and is checked first, so a wake-up wins even when the socket is ready as
  // well.
  pollfd fds[2] = {{Fd(wake), POLLIN, 0}, {Fd(socket), events, 0}};
  const nfds_t count = socket == kNoSocket ? 1 : 2;
  const int ready = ::poll(fds, count, timeoutMs);
  if (ready < 0) {
    if (errno == EINTR) return std::nullopt;
    return Wait::Failed;
  }
  if (fds[0].revents != 0) return Wait::Woken;
  if (ready == 0) return Wait::TimedOut;
  if (fds[1].revents != 0) return Wait::Ready;
  // A positive count with no revents set on either slot is treated like an interruption: the
  // caller polls again.
  return std::nullopt;
}

WakeUpChannel::WakeUpChannel() {
  int fds[2];
  // When pipe2 fails, both ends stay kNoSocket.
  if (::pipe2(fds, O_CLOEXEC) == 0) {
    watch_ = fds[0];
    trigger_ = fds[1];
  }
}

WakeUpChannel::~WakeUpChannel() {
  if (watch_ != kNoSocket) ::close(Fd(watch_));
  if (trigger_ != kNoSocket) ::close(Fd(trigger_));
}

// Writes one byte that nothing ever reads, so the read end stays readable.
void WakeUpChannel::Trigger() {
  const char stop = 1;
  (void)!::write(Fd(trigger_), &stop, 1);
}

}  // namespace test_support
