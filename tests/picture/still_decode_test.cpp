// Still pictures of every format decode to the right size and colours, and
// their cursor stays on the one image.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "picture/picture.h"
#include "picture/pixel.h"
#include "tests/picture/picture_test_support.h"

namespace {

struct StillCase {
  const char* file;
  bool grey;       // the colours are grey levels of the quarters
  int tolerance;   // per channel, for lossy formats
};

// The fixtures are 16 x 16: red top left, lime top right, blue bottom left,
// white bottom right.
const StillCase kStills[] = {
    {"still.jpg", false, 12},   {"progressive.jpg", false, 12}, {"gray.jpg", true, 12},
    {"cmyk.jpg", false, 40},    {"still.bmp", false, 0},        {"palette.bmp", false, 0},
    {"still.ico", false, 0},    {"still.cur", false, 0},        {"still.gif", false, 0},
    {"interlaced.gif", false, 0}, {"palette.pcx", false, 0},    {"truecolor.pcx", false, 0},
};

// ImageMagick makes grey with the Rec. 709 weights.
int Grey(std::uint32_t c) {
  return int(PixelRed(c) * 2126 + PixelGreen(c) * 7152 + PixelBlue(c) * 722) / 10000;
}

void ExpectColour(std::uint32_t actual, std::uint32_t expected, const StillCase& c,
                  const char* where) {
  SCOPED_TRACE(std::string(c.file) + " at " + where);
  EXPECT_EQ(PixelAlpha(actual), 255u);
  if (c.grey) {
    EXPECT_NEAR(PixelRed(actual), Grey(expected), c.tolerance);
    EXPECT_EQ(PixelRed(actual), PixelGreen(actual));
    return;
  }
  EXPECT_NEAR(PixelRed(actual), PixelRed(expected), c.tolerance);
  EXPECT_NEAR(PixelGreen(actual), PixelGreen(expected), c.tolerance);
  EXPECT_NEAR(PixelBlue(actual), PixelBlue(expected), c.tolerance);
}

class StillDecodeTest : public testing::TestWithParam<StillCase> {};

TEST_P(StillDecodeTest, DecodesQuarters) {
  const StillCase& c = GetParam();
  const ByteVector bytes = ReadFixture(c.file);
  auto picture = DecodePicture(bytes.data(), bytes.size());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Size(), (PictureSize{16, 16}));
  EXPECT_FALSE(picture->IsAnimated());
  auto cursor = picture->Frames();
  const Image first = cursor->Current().Copy();
  ASSERT_EQ(first.Width(), 16);
  ASSERT_EQ(first.Height(), 16);
  ExpectColour(PixelAt(first, 2, 2), OpaquePixel(255, 0, 0), c, "top left");
  ExpectColour(PixelAt(first, 13, 2), OpaquePixel(0, 255, 0), c, "top right");
  ExpectColour(PixelAt(first, 2, 13), OpaquePixel(0, 0, 255), c, "bottom left");
  ExpectColour(PixelAt(first, 13, 13), OpaquePixel(255, 255, 255), c, "bottom right");
  cursor->Advance();
  EXPECT_EQ(FirstDifference(cursor->Current(), first), "");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, StillDecodeTest, testing::ValuesIn(kStills),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           for (char& ch : name)
                             if (ch == '.') ch = '_';
                           return name;
                         });

constexpr std::uint32_t kBlack = OpaquePixel(0, 0, 0), kWhite = OpaquePixel(255, 255, 255);

TEST(PcxDecodeTest, MonochromeIsBlackAndWhite) {
  const ByteVector bytes = ReadFixture("mono.pcx");
  auto picture = DecodePicture(bytes.data(), bytes.size());
  ASSERT_NE(picture, nullptr);
  const Image image = picture->Frames()->Current().Copy();
  ASSERT_EQ(image.Width(), 16);
  ASSERT_EQ(image.Height(), 16);
  for (int y : {0, 15}) {
    EXPECT_EQ(PixelAt(image, 0, y), kBlack);
    EXPECT_EQ(PixelAt(image, 7, y), kBlack);
    EXPECT_EQ(PixelAt(image, 8, y), kWhite);
    EXPECT_EQ(PixelAt(image, 15, y), kWhite);
  }
}

// Colour i of the builder's palette.
constexpr std::uint32_t PaletteColour(unsigned i) { return OpaquePixel(i, 255 - i, 0); }

// Encoders may let a run cross the end of a scan line: it goes on in the next.
TEST(PcxDecodeTest, RunCarriesOnIntoNextLine) {
  PcxRecipe recipe;
  recipe.xMax = 3;
  recipe.yMax = 2;
  recipe.bytesPerLine = 4;
  // Line 0: 1 2 then a run of six 7s covering the rest of line 0 and all of
  // line 1; line 2: 9 9 9 9 as one run.
  recipe.rle = {1, 2, 0xC6, 7, 0xC4, 9};
  const ByteVector bytes = BuildPcx(recipe);
  auto picture = DecodePicture(bytes.data(), bytes.size());
  ASSERT_NE(picture, nullptr);
  const Image image = picture->Frames()->Current().Copy();
  ASSERT_EQ(image.Width(), 4);
  ASSERT_EQ(image.Height(), 3);
  EXPECT_EQ(PixelAt(image, 0, 0), PaletteColour(1));
  EXPECT_EQ(PixelAt(image, 1, 0), PaletteColour(2));
  EXPECT_EQ(PixelAt(image, 3, 0), PaletteColour(7));
  EXPECT_EQ(PixelAt(image, 0, 1), PaletteColour(7));
  EXPECT_EQ(PixelAt(image, 3, 1), PaletteColour(7));
  EXPECT_EQ(PixelAt(image, 0, 2), PaletteColour(9));
  EXPECT_EQ(PixelAt(image, 3, 2), PaletteColour(9));
}

// Bytes per line may exceed the width (padding); the padding is not shown.
TEST(PcxDecodeTest, PaddingBeyondWidthIsSkipped) {
  PcxRecipe recipe;
  recipe.xMin = 10;  // width counts from xMin to xMax
  recipe.xMax = 12;
  recipe.yMax = 1;
  recipe.bytesPerLine = 4;
  recipe.rle = {1, 2, 3, 99, 4, 5, 6, 99};
  const ByteVector bytes = BuildPcx(recipe);
  auto picture = DecodePicture(bytes.data(), bytes.size());
  ASSERT_NE(picture, nullptr);
  const Image image = picture->Frames()->Current().Copy();
  ASSERT_EQ(image.Width(), 3);
  ASSERT_EQ(image.Height(), 2);
  EXPECT_EQ(PixelAt(image, 2, 0), PaletteColour(3));
  EXPECT_EQ(PixelAt(image, 0, 1), PaletteColour(4));
}

}  // namespace
