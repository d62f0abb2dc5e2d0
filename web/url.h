// Address splitting: host, port and object path of an address text.
//
// An address is an optional "http://" (any letter case), a host, an optional
// ":" and port text, and a path from the first "/" on. Every text, the empty
// one included, yields a host (possibly empty, always lower-cased), a port and
// a path (never empty). Results are not judged: port 0 or -1 comes back as is.
//
// Reading the port text: full-width forms become ASCII, leading white space is
// skipped, then an optional sign, digits with an optional fraction and an
// optional exponent (e, E, d or D) are read as far as they fit; no digits give
// 0. The value is truncated toward zero to a signed 64-bit integer, and the
// port is its low 32 bits as a signed 32-bit integer. A value outside the
// signed 64-bit range (1e30, -1e30) saturates to INT64_MAX or INT64_MIN before
// the low 32 bits are taken, so it reads as -1 or 0; a text whose digits never
// make a finite number (NaN cannot be written) reads as 0.
#ifndef SHOW_VIEWER_WEB_URL_H
#define SHOW_VIEWER_WEB_URL_H

#include <cstdint>

#include "common/text.h"

Text UrlHost(const Text& address);
std::int32_t UrlPort(const Text& address);
Text UrlPath(const Text& address);

#endif
