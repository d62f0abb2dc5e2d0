// Still pictures of every format decode to the right size and colours, and
// their cursor stays on the one image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/picture/picture.h"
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
int Grey(QRgb c) { return (qRed(c) * 2126 + qGreen(c) * 7152 + qBlue(c) * 722) / 10000; }

void ExpectColour(QRgb actual, QRgb expected, const StillCase& c, const char* where) {
  SCOPED_TRACE(std::string(c.file) + " at " + where);
  EXPECT_EQ(qAlpha(actual), 255);
  if (c.grey) {
    EXPECT_NEAR(qRed(actual), Grey(expected), c.tolerance);
    EXPECT_EQ(qRed(actual), qGreen(actual));
    return;
  }
  EXPECT_NEAR(qRed(actual), qRed(expected), c.tolerance);
  EXPECT_NEAR(qGreen(actual), qGreen(expected), c.tolerance);
  EXPECT_NEAR(qBlue(actual), qBlue(expected), c.tolerance);
}

class StillDecodeTest : public testing::TestWithParam<StillCase> {};

TEST_P(StillDecodeTest, DecodesQuarters) {
  const StillCase& c = GetParam();
  const ByteVector bytes = ReadFixture(c.file);
  auto picture = DecodePicture(bytes.data(), bytes.size());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Size(), QSize(16, 16));
  EXPECT_FALSE(picture->IsAnimated());
  auto cursor = picture->Frames();
  const QImage first = cursor->Current();
  ASSERT_EQ(first.format(), QImage::Format_ARGB32_Premultiplied);
  ASSERT_EQ(first.size(), QSize(16, 16));
  ExpectColour(first.pixel(2, 2), qRgb(255, 0, 0), c, "top left");
  ExpectColour(first.pixel(13, 2), qRgb(0, 255, 0), c, "top right");
  ExpectColour(first.pixel(2, 13), qRgb(0, 0, 255), c, "bottom left");
  ExpectColour(first.pixel(13, 13), qRgb(255, 255, 255), c, "bottom right");
  cursor->Advance();
  EXPECT_EQ(cursor->Current(), first);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, StillDecodeTest, testing::ValuesIn(kStills),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           for (char& ch : name)
                             if (ch == '.') ch = '_';
                           return name;
                         });

TEST(PcxDecodeTest, MonochromeIsBlackAndWhite) {
  const ByteVector bytes = ReadFixture("mono.pcx");
  auto picture = DecodePicture(bytes.data(), bytes.size());
  ASSERT_NE(picture, nullptr);
  const QImage image = picture->Frames()->Current();
  ASSERT_EQ(image.size(), QSize(16, 16));
  for (int y : {0, 15}) {
    EXPECT_EQ(image.pixel(0, y), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(7, y), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(8, y), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(15, y), qRgb(255, 255, 255));
  }
}

// Encoders may let a run cross the end of a scan line: it goes on in the next.
TEST(PcxDecodeTest, RunCarriesOnIntoNextLine) {
  PcxSpec spec;
  spec.x_max = 3;
  spec.y_max = 2;
  spec.bytes_per_line = 4;
  // Line 0: 1 2 then a run of six 7s covering the rest of line 0 and all of
  // line 1; line 2: 9 9 9 9 as one run.
  spec.rle = {1, 2, 0xC6, 7, 0xC4, 9};
  const ByteVector bytes = BuildPcx(spec);
  auto picture = DecodePicture(bytes.data(), bytes.size());
  ASSERT_NE(picture, nullptr);
  const QImage image = picture->Frames()->Current();
  auto colour = [](int i) { return qRgb(i, 255 - i, 0); };
  EXPECT_EQ(image.pixel(0, 0), colour(1));
  EXPECT_EQ(image.pixel(1, 0), colour(2));
  EXPECT_EQ(image.pixel(3, 0), colour(7));
  EXPECT_EQ(image.pixel(0, 1), colour(7));
  EXPECT_EQ(image.pixel(3, 1), colour(7));
  EXPECT_EQ(image.pixel(0, 2), colour(9));
  EXPECT_EQ(image.pixel(3, 2), colour(9));
}

// Bytes per line may exceed the width (padding); the padding is not shown.
TEST(PcxDecodeTest, PaddingBeyondWidthIsSkipped) {
  PcxSpec spec;
  spec.x_min = 10;  // width counts from x_min to x_max
  spec.x_max = 12;
  spec.y_max = 1;
  spec.bytes_per_line = 4;
  spec.rle = {1, 2, 3, 99, 4, 5, 6, 99};
  const ByteVector bytes = BuildPcx(spec);
  auto picture = DecodePicture(bytes.data(), bytes.size());
  ASSERT_NE(picture, nullptr);
  const QImage image = picture->Frames()->Current();
  ASSERT_EQ(image.size(), QSize(3, 2));
  EXPECT_EQ(image.pixel(2, 0), qRgb(3, 252, 0));
  EXPECT_EQ(image.pixel(0, 1), qRgb(4, 251, 0));
}

}  // namespace
