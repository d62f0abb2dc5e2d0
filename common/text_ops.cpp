/*
 * FindText and FindTextNoCase both go through Search, which walks the haystack one character at a
 * time. At each position MatchesAt compares the needle byte by byte, folding A-Z first when case
 * is ignored. UpperCase and LowerCase share ChangeCase, given a letter range and a shift. The
 * slicing functions turn 1-based positions and counts into string_view::substr calls, which clamp
 * a count that runs past the end.
 */
#include "common/text_ops.h"

#include <string>

namespace {

unsigned char FoldLetter(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

// The caller keeps at + needle.size() within haystack.size(), so every at() stays in range.
bool MatchesAt(const Text& haystack, std::size_t at, const Text& needle, bool ignoreCase) {
  for (std::size_t i = 0; i < needle.size(); ++i) {
    unsigned char a = haystack.at(at + i);
    unsigned char b = needle.at(i);
    if (ignoreCase) {
      a = FoldLetter(a);
      b = FoldLetter(b);
    }
    if (a != b) return false;
  }
  return true;
}

std::int64_t Search(const Text& haystack, const Text& needle, std::int64_t start,
                    bool ignoreCase) {
  if (start < 1) start = 1;
  const auto length = static_cast<std::int64_t>(haystack.size());
  // A start past the end fails even for an empty needle; otherwise an empty needle reports 1, not
  // start.
  if (start > length) return -1;
  if (needle.empty()) return 1;
  // Zero-based scan; a lead byte of a two-byte character skips its second byte.
  for (std::size_t at = static_cast<std::size_t>(start - 1);
       at < haystack.size() && haystack.size() - at >= needle.size();
       at += haystack.at(at) >= 0x80 ? 2 : 1) {
    // A hit at zero-based offset at reports at + 1: "ab" in "xab" matches at offset 1 and yields
    // 2.
    if (MatchesAt(haystack, at, needle, ignoreCase)) return static_cast<std::int64_t>(at) + 1;
  }
  return -1;
}

// Shifts A-Z or a-z by `shift`, leaving two-byte characters whole.
Text ChangeCase(const Text& text, unsigned char first, unsigned char last, int shift) {
  std::string out(text.view());
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto byte = static_cast<unsigned char>(out[i]);
    if (byte >= 0x80) {
      ++i;  // the second byte of the character stays as it is
    } else if (byte >= first && byte <= last) {
      out[i] = static_cast<char>(byte + shift);
    }
  }
  return Text(out);
}

}  // namespace

std::int64_t FindText(const Text& haystack, const Text& needle, std::int64_t start) {
  return Search(haystack, needle, start, false);
}

std::int64_t FindTextNoCase(const Text& haystack, const Text& needle, std::int64_t start) {
  return Search(haystack, needle, start, true);
}

Text UpperCase(const Text& text) { return ChangeCase(text, 'a', 'z', 'A' - 'a'); }

Text LowerCase(const Text& text) { return ChangeCase(text, 'A', 'Z', 'a' - 'A'); }

Text LeftBytes(const Text& text, std::int64_t n) {
  if (n <= 0) return Text();
  return Text(text.view().substr(0, static_cast<std::size_t>(n)));
}

Text RightBytes(const Text& text, std::int64_t n) {
  if (n <= 0) return Text();
  const auto size = static_cast<std::int64_t>(text.size());
  // An n at or beyond the size returns the whole text unchanged.
  if (n >= size) return text;
  return Text(text.view().substr(static_cast<std::size_t>(size - n)));
}

Text MidBytes(const Text& text, std::int64_t start, std::int64_t n) {
  if (start < 1) start = 1;
  // A start one past the size gives an empty Text; start 2 with n 10 on "abcd" gives "bcd",
  // because substr clamps.
  if (n <= 0 || start > static_cast<std::int64_t>(text.size())) return Text();
  return Text(text.view().substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(n)));
}

Text DecimalText(std::int64_t value) { return Text(std::to_string(value)); }
