#include "common/text.h"

#include <gtest/gtest.h>

#include <string>

TEST(Text, EndsAtTheFirstZeroByte) {
  const std::string withZero("ab\0cd", 5);
  EXPECT_EQ(Text(std::string_view(withZero)).view(), "ab");
  EXPECT_EQ(Text(withZero.data(), withZero.size()).size(), 2u);
  EXPECT_TRUE(Text(nullptr).empty());
  EXPECT_EQ(Text(""), Text());
}

TEST(Text, ComparesBytesAsUnsignedWithPrefixFirst) {
  EXPECT_LT(Text("abc"), Text("abd"));
  EXPECT_LT(Text("ab"), Text("abc"));
  EXPECT_LT(Text("Z"), Text("a"));                  // case counts
  EXPECT_LT(Text("z"), Text("\xB0\xA1"));           // 0xB0 sorts above ASCII, not below
  EXPECT_EQ(Text("a") <=> Text("a"), std::strong_ordering::equal);
}

TEST(Text, JoiningPutsPartsInOrderAndEmptyPartsAddNothing) {
  EXPECT_EQ(Text("ab") + Text() + Text("cd"), Text("abcd"));
  Text t = "x";
  t += "";
  t += "y";
  EXPECT_EQ(t, Text("xy"));
}

TEST(Bytes, HoldsZeroBytesAndJoins) {
  const Bytes a("a\0b", 3);
  const Bytes b("\0", 1);
  const Bytes joined = a + Bytes() + b;
  EXPECT_EQ(joined.size(), 4u);
  EXPECT_EQ(joined.view(), std::string_view("a\0b\0", 4));
  EXPECT_TRUE(Bytes().empty());
  EXPECT_EQ(Bytes(nullptr, 0), Bytes());
}

TEST(Bytes, CopiesAreIndependentAndMovesEmptyTheSource) {
  Bytes original("abc", 3);
  Bytes copy = original;
  original.append("d", 1);
  EXPECT_EQ(copy.view(), "abc");
  EXPECT_EQ(original.view(), "abcd");

  Bytes moved = std::move(original);
  EXPECT_EQ(moved.view(), "abcd");
  EXPECT_TRUE(original.empty());  // NOLINT(bugprone-use-after-move): the moved-from state is defined

  copy = moved;
  moved.clear();
  EXPECT_EQ(copy.view(), "abcd");
  copy = copy;  // self-assignment keeps the content
  EXPECT_EQ(copy.view(), "abcd");
}

TEST(Bytes, GrowsAcrossManySmallAppendsInOrder) {
  Bytes body;
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    const std::string piece(static_cast<std::size_t>(i % 512 + 1), static_cast<char>('a' + i % 26));
    body.append(piece.data(), piece.size());
    expected += piece;
  }
  EXPECT_EQ(body.view(), expected);
}

TEST(Bytes, AppendsItsOwnBytesWhileGrowing) {
  // Full to its capacity, so the append must move the block first; the bytes
  // appended are read from the old block's place in the new one.
  std::string pattern;
  for (int i = 0; i < 4096; ++i) pattern += static_cast<char>('a' + i % 26);
  Bytes bytes(pattern.data(), pattern.size());
  bytes.append(bytes.data(), bytes.size());
  EXPECT_EQ(bytes.view(), pattern + pattern);
  bytes.append(bytes.data() + 1, 2);  // part of itself, with room to spare
  EXPECT_EQ(bytes.view().substr(bytes.size() - 2), pattern.substr(1, 2));
}
