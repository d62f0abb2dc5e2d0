// The helpers above the platform's socket calls: waits against a deadline,
// whole reads and writes, and the framing of one HTTP request.
#include "socket_io.h"

#include <cstdlib>
#include <cstring>

namespace test_support {

// Returns 0 when no listener could be made.
std::uint16_t UnusedLoopbackPort() {
  const Socket socket = ListenLoopback(0);
  if (socket == kNoSocket) return 0;
  const std::uint16_t port = LocalPort(socket);
  CloseSocket(socket);
  return port;
}

Wait WaitFor(Socket socket, Direction direction, Socket wake, std::chrono::milliseconds limit) {
  // The deadline is fixed once. When a signal cuts a poll short, the next round waits only for the
  // time left: with a 20 s limit and a signal after 5 s, the next poll gets about 15000 ms. A
  // negative limit passes -1 on every round.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int timeout = -1;
    if (limit.count() >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      // Once the deadline has passed, a 0 timeout only checks readiness, so the call ends with
      // TimedOut unless something is already ready.
      timeout = left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }
    if (const std::optional<Wait> result = PollOnce(wake, socket, direction, timeout)) {
      return *result;
    }
  }
}

bool SleepUnlessWoken(Socket wake, std::chrono::milliseconds duration) {
  // Only wake is watched. Woken and Failed both give false.
  return WaitFor(kNoSocket, Direction::Read, wake, duration) == Wait::TimedOut;
}

bool ReadSome(Socket socket, Socket wake, std::string& into) {
  for (;;) {
    // Waits without a limit, so only data, the end of the stream, a failure or a wake-up ends the
    // call. A readiness that then yields kWouldBlock goes back to waiting.
    if (WaitFor(socket, Direction::Read, wake, std::chrono::milliseconds(-1)) != Wait::Ready) {
      return false;
    }
    char buffer[16384];
    const std::ptrdiff_t got = ReceiveNow(socket, buffer, sizeof buffer);
    if (got > 0) {
      into.append(buffer, static_cast<std::size_t>(got));
      return true;
    }
    // The end of the stream (0) and kSocketFailed both give false, so callers cannot tell them
    // apart.
    if (got != kWouldBlock) return false;  // end of stream or failure
  }
}

bool WriteAll(Socket socket, Socket wake, std::string_view bytes) {
  // Partial sends shrink the view until nothing is left. An empty view returns true without
  // touching the socket.
  while (!bytes.empty()) {
    if (WaitFor(socket, Direction::Write, wake, std::chrono::milliseconds(-1)) != Wait::Ready) {
      return false;
    }
    const std::ptrdiff_t sent = SendNow(socket, bytes.data(), bytes.size());
    if (sent > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    } else if (sent != kWouldBlock) {
      return false;
    }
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
bool Fill(Socket socket, Socket wake, std::string& buffered, std::size_t size) {
  // Bytes read beyond size stay in buffered, where a pipelined next request is kept.
  while (buffered.size() < size) {
    if (!ReadSome(socket, wake, buffered)) return false;
  }
  return true;
}

// Makes sure `buffered` holds `marker` at or after `from`; sets `at` to its position.
bool FillThrough(Socket socket, Socket wake, std::string& buffered, std::size_t from,
                 std::string_view marker, std::size_t& at) {
  for (;;) {
    // The search covers everything from `from` on each round, so a marker split across two reads
    // is still found.
    at = buffered.find(marker, from);
    if (at != std::string::npos) return true;
    if (!ReadSome(socket, wake, buffered)) return false;
  }
}

}  // namespace

// The head is read first. The body is then framed by chunks when Transfer-Encoding mentions
// "chunked", otherwise by Content-Length, and otherwise it is empty. Chunked framing wins when
// both headers are present.
bool ReadHttpRequest(Socket socket, Socket wake, std::string& buffered, std::string& request) {
  std::size_t headEnd = 0;
  bool complete = FillThrough(socket, wake, buffered, 0, "\r\n\r\n", headEnd);
  std::size_t end = buffered.size();
  if (complete) {
    // The view keeps the last header's CRLF but not the empty line, so every header line that
    // HeaderValue sees ends with CRLF.
    std::string_view head(buffered.data(), headEnd + 2);
    end = headEnd + 4;
    std::string value;
    if (HeaderValue(head, "transfer-encoding", value) &&
        value.find("chunked") != std::string::npos) {
      for (;;) {
        std::size_t lineEnd = 0;
        if (!FillThrough(socket, wake, buffered, end, "\r\n", lineEnd)) {
          complete = false;
          break;
        }
        // The hex size is parsed from the start of the line, and strtoull stops at ';' or CR. For
        // "5\r\nhello\r\n" the size is 5, end moves past the size line, and 5 + 2 more bytes are
        // needed.
        std::size_t size = std::strtoull(buffered.c_str() + end, nullptr, 16);
        end = lineEnd + 2;
        // In the test's chunked request, "0\r\n" is followed by "X-Trailer: 1\r\n", which is read
        // as a trailer, and then "\r\n", which ends the request.
        if (size == 0) {  // trailers, then the empty line
          for (;;) {
            if (!FillThrough(socket, wake, buffered, end, "\r\n", lineEnd)) {
              complete = false;
              break;
            }
            bool empty = lineEnd == end;
            end = lineEnd + 2;
            if (empty) break;
          }
          break;
        }
        // Fills the chunk's data and the CRLF after it; those two bytes are skipped without being
        // checked.
        if (!Fill(socket, wake, buffered, end + size + 2)) {
          complete = false;
          break;
        }
        end += size + 2;
      }
    } else if (HeaderValue(head, "content-length", value)) {
      // A value that does not parse gives 0, so the request has no body.
      std::size_t length = std::strtoull(value.c_str(), nullptr, 10);
      if (!Fill(socket, wake, buffered, end + length)) complete = false;
      end += length;
    }
  }
  // When the connection ends early, end can lie past the bytes that came. For example, with
  // Content-Length 7 and 3 body bytes received, end is clamped so request holds the 3.
  if (end > buffered.size()) end = buffered.size();
  request = buffered.substr(0, end);
  // What follows the request stays in buffered for the next call, which is how two requests sent
  // in one write come apart.
  buffered.erase(0, end);
  return complete;
}

}  // namespace test_support
