#include "web/port_number.h"

#include <limits>
#include <string>

namespace {

// Full-width forms of printable ASCII, the ideographic space and a few look-alikes
// become their one-byte forms; every other character is kept as it is.
std::string NarrowFullWidth(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      continue;
    }
    if (i + 1 >= text.size()) {
      out += static_cast<char>(lead);
      continue;
    }
    const auto trail = static_cast<unsigned char>(text[++i]);
    if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
      out += static_cast<char>(trail - 0x80);
    } else if (lead == 0xA1 && trail == 0xA1) {
      out += ' ';
    } else if (lead == 0xA1 && trail == 0xAB) {
      out += '~';
    } else if (lead == 0xA1 && (trail == 0xEE || trail == 0xEF)) {
      out += '*';
    } else {
      out += static_cast<char>(lead);
      out += static_cast<char>(trail);
    }
  }
  return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::int64_t ReadWholeNumber(const Text& text) {
  const std::string s = NarrowFullWidth(text.view());
  std::size_t i = 0;
  while (i < s.size() && IsWhiteSpace(s[i])) ++i;

  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';

  // Mantissa digits without leading zeros, and how many of them follow the point.
  std::string digits;
  std::int64_t fractionDigits = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i) {
    if (!digits.empty() || s[i] != '0') digits += s[i];
  }
  if (i < s.size() && s[i] == '.') {
    for (++i; i < s.size() && IsDigit(s[i]); ++i) {
      if (!digits.empty() || s[i] != '0') {
        digits += s[i];
        ++fractionDigits;
      } else if (digits.empty()) {
        ++fractionDigits;  // a leading zero after the point still scales the value
      }
    }
  }
  if (digits.empty()) return 0;  // no digits, or only zeros

  std::int64_t exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    std::size_t j = i + 1;
    bool negativeExponent = false;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) negativeExponent = s[j++] == '-';
    for (; j < s.size() && IsDigit(s[j]); ++j) {
      if (exponent < 1'000'000) exponent = exponent * 10 + (s[j] - '0');
    }
    if (negativeExponent) exponent = -exponent;
  }

  // value = digits * 10^(exponent - fractionDigits); keep only the whole part.
  const std::int64_t scale = exponent - fractionDigits;
  const std::int64_t wholeDigits = static_cast<std::int64_t>(digits.size()) + scale;
  const std::int64_t saturated = negative ? std::numeric_limits<std::int64_t>::min()
                                          : std::numeric_limits<std::int64_t>::max();
  if (wholeDigits <= 0) return 0;
  if (wholeDigits > 19) return saturated;
  std::uint64_t magnitude = 0;  // at most 19 digits: below 2^64
  for (std::int64_t k = 0; k < wholeDigits; ++k) {
    const int digit = k < static_cast<std::int64_t>(digits.size()) ? digits[k] - '0' : 0;
    magnitude = magnitude * 10 + static_cast<unsigned>(digit);
  }
  // 2^63 itself is INT64_MIN when negative, which is also the saturated value.
  if (magnitude >= std::uint64_t{1} << 63) return saturated;
  const auto value = static_cast<std::int64_t>(magnitude);
  return negative ? -value : value;
}

std::int32_t ReadPortNumber(const Text& text) {
  const auto whole = static_cast<std::uint64_t>(ReadWholeNumber(text));
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(whole & 0xFFFFFFFFu));
}
