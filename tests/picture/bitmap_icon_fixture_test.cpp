// The bitmap decoder and the icon and cursor decoder on the fixture files:
// each decodes its own format, and neither takes another format's bytes
// (a PNG file, a GIF, the other's files) for a picture.
#include <gtest/gtest.h>

#include <string>

#include "picture/bmp_decoder.h"
#include "picture/ico_decoder.h"
#include "picture/pixel.h"
#include "tests/picture/picture_test_support.h"

namespace {

enum class Decoder { Bmp, Ico };

struct FixtureCase {
  const char* name;
  const char* file;
  Decoder decoder;
  bool decodes;
};

const FixtureCase kCases[] = {
    {"bmp", "still.bmp", Decoder::Bmp, true},
    {"palette_bmp", "palette.bmp", Decoder::Bmp, true},
    {"ico", "still.ico", Decoder::Ico, true},
    {"cur", "still.cur", Decoder::Ico, true},
    {"bmp_as_ico", "still.bmp", Decoder::Ico, false},
    {"ico_as_bmp", "still.ico", Decoder::Bmp, false},
    {"cur_as_bmp", "still.cur", Decoder::Bmp, false},
    {"png_as_bmp", "still.png", Decoder::Bmp, false},
    {"png_as_ico", "still.png", Decoder::Ico, false},
    {"gif_as_bmp", "still.gif", Decoder::Bmp, false},
    {"gif_as_ico", "still.gif", Decoder::Ico, false},
};

Image Decode(Decoder decoder, const ByteVector& bytes) {
  return decoder == Decoder::Bmp ? DecodeBmp(bytes.data(), bytes.size())
                                 : DecodeIco(bytes.data(), bytes.size());
}

class BitmapIconFixtureTest : public testing::TestWithParam<FixtureCase> {};

TEST_P(BitmapIconFixtureTest, DecodesOnlyItsOwnFormat) {
  const FixtureCase& c = GetParam();
  const Image image = Decode(c.decoder, ReadFixture(c.file));
  if (!c.decodes) {
    EXPECT_TRUE(image.IsNull());
    return;
  }
  ASSERT_FALSE(image.IsNull());
  ASSERT_EQ(image.Width(), 16);
  ASSERT_EQ(image.Height(), 16);
  // The quarters: red top left, lime top right, blue bottom left, white.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const std::uint32_t expected =
          y < 8 ? (x < 8 ? OpaquePixel(255, 0, 0) : OpaquePixel(0, 255, 0))
                : (x < 8 ? OpaquePixel(0, 0, 255) : OpaquePixel(255, 255, 255));
      ASSERT_EQ(PixelAt(image, x, y), expected) << "at " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BitmapIconFixtureTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BitmapIconFixtureTest, NoBytesGiveNoImage) {
  const unsigned char byte = 'B';
  for (Decoder decoder : {Decoder::Bmp, Decoder::Ico}) {
    EXPECT_TRUE(Decode(decoder, {}).IsNull());
    EXPECT_TRUE(Decode(decoder, ByteVector{byte}).IsNull());
  }
  EXPECT_TRUE(DecodeBmp(nullptr, 0).IsNull());
  EXPECT_TRUE(DecodeIco(nullptr, 0).IsNull());
}

}  // namespace
