#include "common/gbk.h"

#include <gtest/gtest.h>

TEST(Gbk, RoundTripsChineseAndAscii) {
  const Text gbk = GbkFromUtf8("输入QQ");
  EXPECT_EQ(gbk, Text("\xCA\xE4\xC8\xEBQQ"));
  EXPECT_EQ(Utf8FromGbk(gbk), "输入QQ");
  EXPECT_EQ(GbkFromUtf8("１２"), Text("\xA3\xB1\xA3\xB2"));  // full-width digits
}

TEST(Gbk, UnmappableAndBrokenInputBecomesQuestionMarks) {
  EXPECT_EQ(GbkFromUtf8("a😀b"), Text("a?b"));        // no GBK form for an emoji
  EXPECT_EQ(GbkFromUtf8("a\xFF" "b"), Text("a?b"));   // not UTF-8 at all
  EXPECT_EQ(GbkFromUtf8("a\xE4\xB8"), Text("a?"));    // cut-off character at the end
  EXPECT_EQ(Utf8FromGbk(Text("a\xFF\xFF" "b")), "a?b");
  EXPECT_EQ(Utf8FromGbk(Text("a\xB0")), "a?");        // lead byte without its second byte
  EXPECT_EQ(GbkFromUtf8(""), Text());
}

TEST(Gbk, Utf16GoesThroughCodePage936Too) {
  EXPECT_EQ(GbkFromUtf16(u"输入QQ"), Text("\xCA\xE4\xC8\xEBQQ"));
  EXPECT_EQ(Utf16FromGbk(Text("\xCA\xE4\xC8\xEBQQ")), u"输入QQ");
  EXPECT_EQ(GbkFromUtf16(u"a\U0001F600b"), Text("a?b"));  // a surrogate pair, no GBK form
  EXPECT_EQ(GbkFromUtf16(std::u16string(u"a") + char16_t(0xD800) + u"b"), Text("a?b"));
  EXPECT_EQ(Utf16FromGbk(Text("a\xFF\xFF" "b")), u"a?b");
  EXPECT_EQ(Utf16FromGbk(Text("a\xB0")), u"a?");
}
