// Text at the Windows boundary: the W functions take UTF-16, the program's
// texts are UTF-8; and the system's own words for an error code.
#ifndef SHOW_VIEWER_COMMON_WIN32_WIDE_TEXT_H
#define SHOW_VIEWER_COMMON_WIN32_WIDE_TEXT_H

#include <windows.h>

#include <string>
#include <string_view>

std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

// FormatMessageW's text for `error` as UTF-8, without its closing line break;
// "error N" when the system has none.
std::string SystemMessage(DWORD error);

#endif
