// Helpers of the picture tests: reading fixture files (pictures, and reference
// frames as PAM files), reading pixels back, and small builders that write GIF
// and PCX files byte by byte so that a test can bend one field. No toolkit:
// the tests that use them build wherever the picture core builds.
#ifndef SHOW_VIEWER_TESTS_PICTURE_PICTURE_TEST_SUPPORT_H
#define SHOW_VIEWER_TESTS_PICTURE_PICTURE_TEST_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "picture/image.h"
#include "picture/picture.h"

using ByteVector = std::vector<unsigned char>;

ByteVector ReadFixture(const std::string& name);
// A fixture in PAM format (8-bit RGB or RGB_ALPHA) as premultiplied pixels.
// Throws when the file is missing or not such a PAM.
Image ReadFixturePam(const std::string& name);

// The pixel at (x, y), which must lie within the image.
std::uint32_t PixelAt(ImageView image, int x, int y);
// Empty when both images have the same size and pixels, otherwise where they
// first differ. With `ignoreClear`, two fully transparent pixels count as the
// same whatever colour they carry.
std::string FirstDifference(ImageView actual, ImageView expected, bool ignoreClear = false);

std::ostream& operator<<(std::ostream& out, const PictureSize& size);

struct GifImageRecipe {
  int left = 0, top = 0, width = 1, height = 1;
  ByteVector pixels;  // width * height colour indices, top row first
  int delayCs = 0;
  int transparent = -1;
  int disposal = 0;  // the graphic control block's disposal method, as written
  bool interlace = false;
  bool control = true;  // write a graphic control extension
};

struct GifRecipe {
  int width = 1, height = 1;
  std::vector<std::uint32_t> palette;  // the global table (2, 4, ... 256 colours) or none
  std::vector<GifImageRecipe> images;
  int loopCount = -1;  // 0 or more: a NETSCAPE2.0 repetition block with this count
};

struct BuiltGif {
  ByteVector bytes;
  std::vector<std::size_t> codeSizeOffsets;  // of each image's LZW code size byte
};

BuiltGif BuildGif(const GifRecipe& recipe);

struct PcxRecipe {
  unsigned char version = 5, bits = 8, planes = 1;
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  int bytesPerLine = 2;
  ByteVector rle;       // the encoded pixel data
  bool palette = true;  // append the 256-colour palette: colour i is (i, 255 - i, 0)
};

ByteVector BuildPcx(const PcxRecipe& recipe);

void PutWord(ByteVector& bytes, std::size_t at, unsigned value);
void PutDword(ByteVector& bytes, std::size_t at, unsigned long value);

#endif
