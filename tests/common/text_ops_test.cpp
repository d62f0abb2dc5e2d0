#include "common/text_ops.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

struct SearchCase {
  const char* haystack;
  const char* needle;
  std::int64_t start;
  std::int64_t withCase;
  std::int64_t withoutCase;
};

// "\xD6\xD0" is a two-byte character; "\xC1\x41" is one whose second byte is 'A'.
constexpr SearchCase kSearchCases[] = {
    {"abcabc", "c", 1, 3, 3},
    {"abcabc", "c", 4, 6, 6},
    {"abcabc", "c", 0, 3, 3},         // a start below 1 counts as 1
    {"abcabc", "c", -7, 3, 3},
    {"abcabc", "c", 7, -1, -1},       // start beyond the last byte
    {"abcabc", "x", 1, -1, -1},       // never 0
    {"abcABC", "C", 1, 6, 3},         // case folding only when asked
    {"ABC", "abc", 1, -1, 1},
    {"abc", "abcd", 1, -1, -1},       // needle longer than what remains
    {"abc", "bc", 2, 2, 2},
    {"abc", "bc", 3, -1, -1},
    {"abc", "", 1, 1, 1},             // the empty needle is found at 1 ...
    {"abc", "", 3, 1, 1},             // ... whatever the start
    {"abc", "", 4, -1, -1},           // ... unless nothing lies from the start on
    {"", "", 1, -1, -1},
    {"", "a", 1, -1, -1},
    {"\xC1\x41x", "A", 1, -1, -1},    // no match at a second byte
    {"\xC1\x41x", "a", 1, -1, -1},
    {"\xC1\x41" "A", "A", 1, 3, 3},
    {"\xC1\x41" "A", "A", 2, 2, 2},   // a start inside a character tries that byte
    {"x\xD6\xD0y", "\xD6\xD0", 1, 2, 2},
    {"\xD6\xD0\xD6\xD0", "\xD0\xD6", 1, -1, -1},
    {"\xC1\x61", "\xC1\x41", 1, -1, 1},  // second bytes are folded too when case is ignored
    {"Accept: x", "accept: ", 1, -1, 1},
};

}  // namespace

TEST(TextSearch, FollowsTheOneRuleWithAndWithoutCase) {
  for (const SearchCase& c : kSearchCases) {
    SCOPED_TRACE(testing::Message() << '"' << c.haystack << "\" / \"" << c.needle << "\" from "
                                    << c.start);
    EXPECT_EQ(FindText(c.haystack, c.needle, c.start), c.withCase);
    EXPECT_EQ(FindTextNoCase(c.haystack, c.needle, c.start), c.withoutCase);
  }
}

TEST(TextCase, ConvertsOnlyAsciiLettersAndLeavesTwoByteCharactersWhole) {
  struct Case {
    const char* text;
    const char* upper;
    const char* lower;
  };
  constexpr Case kCases[] = {
      {"Post", "POST", "post"},
      {"a1-Z_", "A1-Z_", "a1-z_"},
      {"\xC1\x61z", "\xC1\x61Z", "\xC1\x61z"},     // the 'a' is a second byte: untouched
      {"\xA3\xC1x", "\xA3\xC1X", "\xA3\xC1x"},     // a full-width letter is never changed
      {"x\xC1", "X\xC1", "x\xC1"},                 // a lead byte at the very end
      {"\xE4\xF6", "\xE4\xF6", "\xE4\xF6"},
      {"", "", ""},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(UpperCase(c.text), Text(c.upper)) << c.text;
    EXPECT_EQ(LowerCase(c.text), Text(c.lower)) << c.text;
  }
}

TEST(TextPieces, FirstLastAndMiddleBytes) {
  const Text t = "abcdef";
  EXPECT_EQ(LeftBytes(t, 2), Text("ab"));
  EXPECT_EQ(LeftBytes(t, 0), Text());
  EXPECT_EQ(LeftBytes(t, -3), Text());
  EXPECT_EQ(LeftBytes(t, 99), t);
  EXPECT_EQ(RightBytes(t, 2), Text("ef"));
  EXPECT_EQ(RightBytes(t, 0), Text());
  EXPECT_EQ(RightBytes(t, -1), Text());
  EXPECT_EQ(RightBytes(t, 99), t);
  EXPECT_EQ(MidBytes(t, 2, 3), Text("bcd"));
  EXPECT_EQ(MidBytes(t, 5, 99), Text("ef"));
  EXPECT_EQ(MidBytes(t, 7, 1), Text());
  EXPECT_EQ(MidBytes(t, 0, 2), Text("ab"));
  EXPECT_EQ(MidBytes(t, 3, 0), Text());
}

TEST(TextNumbers, PlainSignedDecimal) {
  EXPECT_EQ(DecimalText(0), Text("0"));
  EXPECT_EQ(DecimalText(1234), Text("1234"));
  EXPECT_EQ(DecimalText(-56), Text("-56"));
  EXPECT_EQ(DecimalText(std::numeric_limits<std::int64_t>::min()), Text("-9223372036854775808"));
}
