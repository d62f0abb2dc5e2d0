// Reading a port text as a number, the way an address's port is read.
//
// Full-width forms become ASCII, leading white space is skipped, and then a
// sign, decimal digits with an optional fraction and an optional exponent
// (e, E, d or D) are read as far as they fit. The value is truncated toward
// zero to a signed 64-bit integer (saturating outside that range) and the
// result is its low 32 bits as a signed 32-bit integer. Exact for every input:
// no floating point, no locale.
#ifndef SHOW_VIEWER_WEB_PORT_NUMBER_H
#define SHOW_VIEWER_WEB_PORT_NUMBER_H

#include <cstdint>

#include "common/text.h"

// The whole number the text starts with, truncated toward zero and saturated.
std::int64_t ReadWholeNumber(const Text& text);

std::int32_t ReadPortNumber(const Text& text);

#endif
