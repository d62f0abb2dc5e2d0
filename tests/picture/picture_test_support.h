// Helpers of the picture tests: reading fixture files, and small builders that
// write GIF and PCX files byte by byte so that a test can bend one field.
#ifndef SHOW_VIEWER_TESTS_PICTURE_PICTURE_TEST_SUPPORT_H
#define SHOW_VIEWER_TESTS_PICTURE_PICTURE_TEST_SUPPORT_H

#include <QImage>
#include <QRgb>
#include <cstddef>
#include <string>
#include <vector>

using ByteVector = std::vector<unsigned char>;

ByteVector ReadFixture(const std::string& name);
QImage ReadFixtureImage(const std::string& name);

struct GifImageSpec {
  int left = 0, top = 0, width = 1, height = 1;
  ByteVector pixels;  // width * height colour indices, top row first
  int delay_cs = 0;
  int transparent = -1;
  int disposal = 0;
  bool interlace = false;
  bool control = true;  // write a graphic control extension
};

struct GifSpec {
  int width = 1, height = 1;
  std::vector<QRgb> palette;  // the global table (2, 4, ... 256 colours) or none
  std::vector<GifImageSpec> images;
  int loop_count = -1;  // 0 or more: a NETSCAPE2.0 repetition block with this count
};

struct BuiltGif {
  ByteVector bytes;
  std::vector<std::size_t> code_size_offsets;  // of each image's LZW code size byte
};

BuiltGif BuildGif(const GifSpec& spec);

struct PcxSpec {
  unsigned char version = 5, bits = 8, planes = 1;
  int x_min = 0, y_min = 0, x_max = 0, y_max = 0;
  int bytes_per_line = 2;
  ByteVector rle;       // the encoded pixel data
  bool palette = true;  // append the 256-colour palette: colour i is (i, 255 - i, 0)
};

ByteVector BuildPcx(const PcxSpec& spec);

void PutWord(ByteVector& bytes, std::size_t at, unsigned value);
void PutDword(ByteVector& bytes, std::size_t at, unsigned long value);

#endif
