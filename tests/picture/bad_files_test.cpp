// Broken, truncated and hostile files: no picture (or a safe picture where the
// data that is there is still valid), never a crash, whatever the decoder.
#include <gtest/gtest.h>

#include <string>

#include "picture/picture.h"
#include "tests/picture/crafted_files.h"

namespace {

class BadFileTest : public testing::TestWithParam<CraftedFile> {};

TEST_P(BadFileTest, NoPictureOrSafePicture) {
  const CraftedFile& c = GetParam();
  const ByteVector bytes = c.make();
  auto picture = DecodePicture(bytes.data(), bytes.size());
  if (c.expect == Expect::Null) {
    EXPECT_EQ(picture, nullptr);
    return;
  }
  if (c.expect != Expect::Either) {
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->IsAnimated(), c.expect == Expect::Animated);
  }
  if (!picture) return;
  auto cursor = picture->Frames();
  for (int i = 0; i < 6; ++i) {
    const ImageView frame = cursor->Current();
    EXPECT_EQ((PictureSize{frame.Width(), frame.Height()}), picture->Size());
    cursor->Advance();
  }
}

INSTANTIATE_TEST_SUITE_P(Crafted, BadFileTest, testing::ValuesIn(CraftedFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
