// Blocking socket helpers for the test servers that a wake-up descriptor can
// interrupt: every wait polls the socket together with `wake`, and once `wake`
// is readable (the server is stopping) every helper gives up at once.
#ifndef SHOW_VIEWER_TESTS_SUPPORT_SOCKET_IO_H
#define SHOW_VIEWER_TESTS_SUPPORT_SOCKET_IO_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace test_support {

// A listening TCP socket on 127.0.0.1:port (0 = an ephemeral port), or -1.
int ListenLoopback(std::uint16_t port);
// The local port of a bound socket.
std::uint16_t LocalPort(int fd);
// A port on 127.0.0.1 on which nothing listens: taken once, then given back.
std::uint16_t UnusedLoopbackPort();

enum class Wait { Ready, TimedOut, Woken, Failed };
// Waits until fd has `events` (POLLIN/POLLOUT) or wake is readable; a negative
// limit waits without end.
Wait WaitFor(int fd, short events, int wake, std::chrono::milliseconds limit);
// Sleeps for `duration` unless woken first; true when the full time passed.
bool SleepUnlessWoken(int wake, std::chrono::milliseconds duration);

// Reads what is available (at least one byte) and appends it to `into`.
// False at end of stream, on error, or when woken.
bool ReadSome(int fd, int wake, std::string& into);
// Writes all of `bytes`; false on error (client gone) or when woken.
bool WriteAll(int fd, int wake, std::string_view bytes);

// Reads one HTTP request from fd: `buffered` holds bytes already read from the
// connection and keeps whatever follows the request. Sets `request` to the raw
// request bytes; false when the connection ended first (then `request` holds
// the bytes that did come).
bool ReadHttpRequest(int fd, int wake, std::string& buffered, std::string& request);

}  // namespace test_support

#endif
