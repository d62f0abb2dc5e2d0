// The byte-wise text operations shared by every part of the program.
//
// Positions start at 1 and a search yields -1, never 0, when nothing is found.
// A byte of 0x80 or above starts a two-byte character: searches never try a
// match at its second byte, and case conversion leaves both bytes alone.
// Ignoring letter case folds only A-Z and a-z.
#ifndef SHOW_VIEWER_COMMON_TEXT_OPS_H
#define SHOW_VIEWER_COMMON_TEXT_OPS_H

#include <cstdint>

#include "common/text.h"

// Position of the first match of needle in haystack from start on, or -1.
// A start below 1 counts as 1. An empty needle is found at 1 whenever the
// stretch from start to the end is not empty.
std::int64_t FindText(const Text& haystack, const Text& needle, std::int64_t start = 1);
// The same search with A-Z and a-z taken as equal.
std::int64_t FindTextNoCase(const Text& haystack, const Text& needle, std::int64_t start = 1);

Text UpperCase(const Text& text);
Text LowerCase(const Text& text);

// The first, last or middle n bytes; empty for n <= 0, what there is past the end.
Text LeftBytes(const Text& text, std::int64_t n);
Text RightBytes(const Text& text, std::int64_t n);
// n bytes from the 1-based position start (below 1 counts as 1).
Text MidBytes(const Text& text, std::int64_t start, std::int64_t n);

// Plain signed decimal.
Text DecimalText(std::int64_t value);

#endif
