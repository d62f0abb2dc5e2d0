// Conversion between Text (GBK) and Unicode (UTF-8) at the window boundary.
//
// A character that GBK cannot hold becomes "?"; bytes that are not valid in
// the source encoding become "?" too. Never fails, never throws.
#ifndef SHOW_VIEWER_COMMON_GBK_H
#define SHOW_VIEWER_COMMON_GBK_H

#include <string>
#include <string_view>

#include "common/text.h"

Text GbkFromUtf8(std::string_view utf8);
std::string Utf8FromGbk(const Text& text);

#endif
