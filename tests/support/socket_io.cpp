#include "socket_io.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace test_support {

int ListenLoopback(std::uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, 64) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::uint16_t LocalPort(int fd) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  return ntohs(address.sin_port);
}

std::uint16_t UnusedLoopbackPort() {
  const int fd = ListenLoopback(0);
  const std::uint16_t port = fd < 0 ? 0 : LocalPort(fd);
  if (fd >= 0) ::close(fd);
  return port;
}

Wait WaitFor(int fd, short events, int wake, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    pollfd fds[2] = {{wake, POLLIN, 0}, {fd, events, 0}};
    int timeout = -1;
    if (limit.count() >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      timeout = left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }
    const nfds_t count = fd >= 0 ? 2 : 1;
    int ready = ::poll(fds, count, timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return Wait::Failed;
    }
    if (fds[0].revents != 0) return Wait::Woken;
    if (ready == 0) return Wait::TimedOut;
    if (fds[1].revents != 0) return Wait::Ready;
  }
}

bool SleepUnlessWoken(int wake, std::chrono::milliseconds duration) {
  return WaitFor(-1, 0, wake, duration) == Wait::TimedOut;
}

bool ReadSome(int fd, int wake, std::string& into) {
  for (;;) {
    if (WaitFor(fd, POLLIN, wake, std::chrono::milliseconds(-1)) != Wait::Ready) return false;
    char buffer[16384];
    ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got > 0) {
      into.append(buffer, static_cast<std::size_t>(got));
      return true;
    }
    if (got == 0) return false;
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
  }
}

bool WriteAll(int fd, int wake, std::string_view bytes) {
  while (!bytes.empty()) {
    if (WaitFor(fd, POLLOUT, wake, std::chrono::milliseconds(-1)) != Wait::Ready) return false;
    ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(sent));
      continue;
    }
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
  }
  return true;
}

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The value of header `name` (lower case) in a header block, or npos-marked empty.
bool HeaderValue(std::string_view head, std::string_view name, std::string& value) {
  std::size_t start = head.find("\r\n");
  while (start != std::string_view::npos && start + 2 < head.size()) {
    start += 2;
    std::size_t end = head.find("\r\n", start);
    if (end == std::string_view::npos) end = head.size();
    std::string_view line = head.substr(start, end - start);
    std::size_t colon = line.find(':');
    if (colon == name.size()) {
      bool same = true;
      for (std::size_t i = 0; i < colon; ++i) same = same && Lower(line[i]) == name[i];
      if (same) {
        std::string_view v = line.substr(colon + 1);
        while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
        while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
        value.assign(v);
        return true;
      }
    }
    start = end;
  }
  return false;
}

// Makes sure `buffered` holds at least `size` bytes.
bool Fill(int fd, int wake, std::string& buffered, std::size_t size) {
  while (buffered.size() < size) {
    if (!ReadSome(fd, wake, buffered)) return false;
  }
  return true;
}

// Makes sure `buffered` holds `marker` at or after `from`; sets `at` to its position.
bool FillThrough(int fd, int wake, std::string& buffered, std::size_t from,
                 std::string_view marker, std::size_t& at) {
  for (;;) {
    at = buffered.find(marker, from);
    if (at != std::string::npos) return true;
    if (!ReadSome(fd, wake, buffered)) return false;
  }
}

}  // namespace

bool ReadHttpRequest(int fd, int wake, std::string& buffered, std::string& request) {
  std::size_t headEnd = 0;
  bool complete = FillThrough(fd, wake, buffered, 0, "\r\n\r\n", headEnd);
  std::size_t end = buffered.size();
  if (complete) {
    std::string_view head(buffered.data(), headEnd + 2);
    end = headEnd + 4;
    std::string value;
    if (HeaderValue(head, "transfer-encoding", value) &&
        value.find("chunked") != std::string::npos) {
      for (;;) {
        std::size_t lineEnd = 0;
        if (!FillThrough(fd, wake, buffered, end, "\r\n", lineEnd)) {
          complete = false;
          break;
        }
        std::size_t size = std::strtoull(buffered.c_str() + end, nullptr, 16);
        end = lineEnd + 2;
        if (size == 0) {  // trailers, then the empty line
          for (;;) {
            if (!FillThrough(fd, wake, buffered, end, "\r\n", lineEnd)) {
              complete = false;
              break;
            }
            bool empty = lineEnd == end;
            end = lineEnd + 2;
            if (empty) break;
          }
          break;
        }
        if (!Fill(fd, wake, buffered, end + size + 2)) {
          complete = false;
          break;
        }
        end += size + 2;
      }
    } else if (HeaderValue(head, "content-length", value)) {
      std::size_t length = std::strtoull(value.c_str(), nullptr, 10);
      if (!Fill(fd, wake, buffered, end + length)) complete = false;
      end += length;
    }
  }
  if (end > buffered.size()) end = buffered.size();
  request = buffered.substr(0, end);
  buffered.erase(0, end);
  return complete;
}

}  // namespace test_support
