// GBK conversions on Windows: MultiByteToWideChar and WideCharToMultiByte with
// code page 936 named explicitly. The A functions and CP_ACP would use the
// process's own code page (1252 on an English system), which would change the
// bytes that a typed account turns into.
//
// Both directions go one character at a time, so that a character the other
// side cannot hold becomes exactly one "?" and the rest converts as usual,
// with the same rules as on Linux.
#include <windows.h>

#include <string>

#include "common/gbk.h"

namespace {

constexpr UINT kGbk = 936;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// One character (one UTF-16 unit, or a surrogate pair) in GBK, or "?".
void AppendGbk(std::string& out, const char16_t* units, int count) {
  char bytes[8];
  BOOL usedDefault = FALSE;
  const int written =
      WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, reinterpret_cast<const wchar_t*>(units),
                          count, bytes, sizeof bytes, nullptr, &usedDefault);
  if (written <= 0 || usedDefault) {
    out += '?';
  } else {
    out.append(bytes, static_cast<std::size_t>(written));
  }
}

// One GBK character of `count` bytes (1 or 2) in UTF-16, or "?".
void AppendUtf16(std::u16string& out, const char* bytes, int count) {
  wchar_t wide[2];
  const int written = MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, bytes, count, wide, 2);
  if (written <= 0) {
    out += u'?';
  } else {
    out.append(reinterpret_cast<const char16_t*>(wide), static_cast<std::size_t>(written));
  }
}

// The length of the UTF-8 character at the start of `text` when it is whole
// and well formed, else 0.
std::size_t Utf8Length(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || length > text.size() || lead > 0xF4) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// How far a broken UTF-8 character reaches: its lead byte and the
// continuation bytes that follow it, as far as its lead byte announces.
std::size_t BrokenUtf8Length(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return i;
  }
  return length;
}

}  // namespace

Text GbkFromUtf16(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size() * 2);
  for (std::size_t i = 0; i < utf16.size();) {
    const char16_t unit = utf16[i];
    if (unit < 0x80) {
      out += static_cast<char>(unit);
      ++i;
    } else if (IsHighSurrogate(unit) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
      AppendGbk(out, utf16.data() + i, 2);
      i += 2;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      out += '?';  // half a pair
      ++i;
    } else {
      AppendGbk(out, utf16.data() + i, 1);
      ++i;
    }
  }
  return Text(out);
}

std::u16string Utf16FromGbk(const Text& text) {
  const std::string_view bytes = text.view();
  std::u16string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      out += static_cast<char16_t>(byte);
      ++i;
    } else if (i + 1 < bytes.size()) {
      AppendUtf16(out, bytes.data() + i, 2);  // a lead byte takes its second byte with it
      i += 2;
    } else {
      out += u'?';  // a lead byte without its second byte
      ++i;
    }
  }
  return out;
}

Text GbkFromUtf8(std::string_view utf8) {
  std::u16string utf16;
  utf16.reserve(utf8.size());
  while (!utf8.empty()) {
    const std::size_t length = Utf8Length(utf8);
    if (length == 0) {
      utf16 += u'\xFFFD';  // no GBK form: becomes "?"
      utf8.remove_prefix(BrokenUtf8Length(utf8));
      continue;
    }
    wchar_t wide[2];
    const int written = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                            static_cast<int>(length), wide, 2);
    if (written <= 0) {
      utf16 += u'\xFFFD';
    } else {
      utf16.append(reinterpret_cast<const char16_t*>(wide), static_cast<std::size_t>(written));
    }
    utf8.remove_prefix(length);
  }
  return GbkFromUtf16(utf16);
}

std::string Utf8FromGbk(const Text& text) {
  const std::u16string utf16 = Utf16FromGbk(text);
  if (utf16.empty()) return std::string();
  const auto* wide = reinterpret_cast<const wchar_t*>(utf16.data());
  const int count = static_cast<int>(utf16.size());
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide, count, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) WideCharToMultiByte(CP_UTF8, 0, wide, count, out.data(), length, nullptr, nullptr);
  return out;
}
