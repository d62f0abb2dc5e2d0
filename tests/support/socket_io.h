// Blocking socket helpers for the test servers that a wake-up channel can
// interrupt: every wait polls the socket together with `wake` (a
// WakeUpChannel's Watch()), and once `wake` is readable (the server is
// stopping) every helper gives up at once. The same on every platform; the
// platform's calls are in socket_platform.h.
#ifndef SHOW_VIEWER_TESTS_SUPPORT_SOCKET_IO_H
#define SHOW_VIEWER_TESTS_SUPPORT_SOCKET_IO_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "socket_platform.h"

namespace test_support {

// A port on 127.0.0.1 on which nothing listens: taken once, then given back.
std::uint16_t UnusedLoopbackPort();

// Waits until `socket` is ready for `direction` or `wake` is readable; a
// negative limit waits without end.
Wait WaitFor(Socket socket, Direction direction, Socket wake, std::chrono::milliseconds limit);
// Sleeps for `duration` unless woken first; true when the full time passed.
bool SleepUnlessWoken(Socket wake, std::chrono::milliseconds duration);

// Reads what is available (at least one byte) and appends it to `into`.
// False at end of stream, on error, or when woken.
bool ReadSome(Socket socket, Socket wake, std::string& into);
// Writes all of `bytes`; false on error (client gone) or when woken.
bool WriteAll(Socket socket, Socket wake, std::string_view bytes);

// Reads one HTTP request from `socket`: `buffered` holds bytes already read from the
// connection and keeps whatever follows the request. Sets `request` to the raw
// request bytes; false when the connection ended first (then `request` holds
// the bytes that did come).
bool ReadHttpRequest(Socket socket, Socket wake, std::string& buffered, std::string& request);

}  // namespace test_support

#endif
