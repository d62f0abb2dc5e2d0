// WebRequest: one HTTP exchange under fixed rules, returning the body.
//
// A null pointer is a left-out argument. `method`, `headers` and
// `responseHeaders` are the caller's variables and are rewritten in place:
// `method` leaves as "GET" unless its upper-case form is "POST"; `headers`
// leaves holding the whole header text that was sent; `responseHeaders`, when
// given and the exchange got as far as reading, receives the raw status and
// header lines (or 1024 spaces when they did not fit). A given `proxy`, even
// an empty one, sends the request through the HTTP proxy "http=" + proxy.
//
// Nothing is reported. A failure before the body (no client, no connection,
// no request) gives the empty Bytes; a read that fails ends the body there,
// and what arrived before it is the result. The body is held in memory up to
// 256 MiB; a longer answer gives the empty Bytes. Control bytes in the host,
// the object path and the header text never reach the client raw (see
// request_guard.h). Before each read of the body the event pass runs (see
// event_pass.h), so the window stays alive during a download and a second
// call may run inside the first.
#ifndef SHOW_VIEWER_WEB_WEB_REQUEST_H
#define SHOW_VIEWER_WEB_WEB_REQUEST_H

#include <cstddef>
#include <cstdint>

#include "common/text.h"

Bytes WebRequest(const Text& address, Text* method = nullptr, const Text* proxy = nullptr,
                 Text* headers = nullptr, const Text* postData = nullptr,
                 Text* responseHeaders = nullptr);

// The largest body WebRequest keeps; a longer one gives the empty Bytes.
inline constexpr std::size_t kMaxBodyBytes = std::size_t{256} << 20;

#endif
