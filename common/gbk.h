// Conversion between Text (GBK, code page 936) and Unicode at the window
// boundary: UTF-8 for Qt on Linux, UTF-16 for the W functions on Windows.
//
// Code page 936 is named explicitly on every platform, never the process's
// own code page, so the bytes are the same on a Windows of any language. A
// character that GBK cannot hold becomes "?"; bytes that are not valid in the
// source encoding become "?" too (a GBK lead byte takes its second byte with
// it). Never throws. On Linux the conversion needs the C library's GBK
// tables; where they are missing, the first conversion is a fatal error
// (common/fatal_error.h) rather than a silently empty text.
#ifndef SHOW_VIEWER_COMMON_GBK_H
#define SHOW_VIEWER_COMMON_GBK_H

#include <string>
#include <string_view>

#include "common/text.h"

Text GbkFromUtf8(std::string_view utf8);
std::string Utf8FromGbk(const Text& text);

Text GbkFromUtf16(std::u16string_view utf16);
std::u16string Utf16FromGbk(const Text& text);

#endif
