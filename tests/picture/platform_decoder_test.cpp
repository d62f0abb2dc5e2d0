// The platform's decoder for bitmaps, icons and cursors, whichever the build
// links: it decodes what it is told the bytes are, and never guesses another
// format from their content.
#include "picture/platform_decoder.h"

#include <gtest/gtest.h>

#include <string>

#include "picture/pixel.h"
#include "tests/picture/picture_test_support.h"

namespace {

// decodes says whether the platform decoder must produce an image when given this file as this
// format.
struct PlatformCase {
  const char* name;
  const char* file;
  PlatformPictureFormat format;
  bool decodes;
};

// Each file appears with its own format and with formats it is not; only rows whose format matches
// the file's real kind decode, and PNG and GIF files never do.
const PlatformCase kCases[] = {
    {"bmp", "still.bmp", PlatformPictureFormat::Bmp, true},
    {"palette_bmp", "palette.bmp", PlatformPictureFormat::Bmp, true},
    {"ico", "still.ico", PlatformPictureFormat::Ico, true},
    {"cur", "still.cur", PlatformPictureFormat::Cur, true},
    {"bmp_as_ico", "still.bmp", PlatformPictureFormat::Ico, false},
    {"bmp_as_cur", "still.bmp", PlatformPictureFormat::Cur, false},
    {"ico_as_bmp", "still.ico", PlatformPictureFormat::Bmp, false},
    {"cur_as_bmp", "still.cur", PlatformPictureFormat::Bmp, false},
    {"png_as_bmp", "still.png", PlatformPictureFormat::Bmp, false},
    {"png_as_ico", "still.png", PlatformPictureFormat::Ico, false},
    {"png_as_cur", "still.png", PlatformPictureFormat::Cur, false},
    {"gif_as_bmp", "still.gif", PlatformPictureFormat::Bmp, false},
};

class PlatformDecoderTest : public testing::TestWithParam<PlatformCase> {};

// A row that must not decode only has to give a null image; a row that does must give the 16 x 16
// fixture with its four colours.
TEST_P(PlatformDecoderTest, DecodesOnlyTheFormatItIsTold) {
  const PlatformCase& c = GetParam();
  const ByteVector bytes = ReadFixture(c.file);
  const Image image = DecodePlatformPicture(bytes.data(), bytes.size(), c.format);
  if (!c.decodes) {
    EXPECT_TRUE(image.IsNull());
    return;
  }
  ASSERT_FALSE(image.IsNull());
  // ASSERT stops the test before the pixel reads below could leave a smaller image.
  ASSERT_EQ(image.Width(), 16);
  ASSERT_EQ(image.Height(), 16);
  // The quarters: red top left, lime top right, blue bottom left, white.
  EXPECT_EQ(PixelAt(image, 2, 2), OpaquePixel(255, 0, 0));
  // Coordinates 2 and 13 sit well inside each 8 x 8 quarter, away from the edges between colours.
  EXPECT_EQ(PixelAt(image, 13, 2), OpaquePixel(0, 255, 0));
  EXPECT_EQ(PixelAt(image, 2, 13), OpaquePixel(0, 0, 255));
  EXPECT_EQ(PixelAt(image, 13, 13), OpaquePixel(255, 255, 255));
}

// The row name becomes the test name, so every row name must be unique.
INSTANTIATE_TEST_SUITE_P(Fixtures, PlatformDecoderTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A length of zero must give no image whether the pointer is null or points at a real byte.
TEST(PlatformDecoderTest, NoBytesGiveNoImage) {
  const unsigned char byte = 'B';
  for (auto format :
       {PlatformPictureFormat::Bmp, PlatformPictureFormat::Ico, PlatformPictureFormat::Cur}) {
    EXPECT_TRUE(DecodePlatformPicture(nullptr, 0, format).IsNull());
    EXPECT_TRUE(DecodePlatformPicture(&byte, 0, format).IsNull());
  }
}

}  // namespace
