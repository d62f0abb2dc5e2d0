// Bitmap decoding against Qt's BMP reader on the same bytes in memory: a
// 4-megapixel (2048 x 2048) bitmap of 24 bits per pixel, of 32 bits without
// masks (the fourth byte 0 everywhere), of 32 bits with alpha in a V5 header,
// and an RLE8 picture. Ours is
// DecodePicture, which makes premultiplied ARGB32; Qt's is QImageReader told
// the format ("bmp", no guessing) reading into the image format it chooses.
// Each figure is the best of the runs, the two taking turns. The target is a
// ratio of at most 1.0 (ours no slower) for the 24- and 32-bit pictures.
// Usage: bitmap_bench [runs]
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "picture/picture.h"
#include "tests/picture/bitmap_builder.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSide = 2048;

// Smooth gradients with some noise, like a photograph's colours.
std::uint32_t Colour(int x, int y) {
  const unsigned noise = (unsigned(x) * 7919u ^ unsigned(y) * 104729u) & 15u;
  return std::uint32_t((x / 8 + noise) & 255) << 16 | std::uint32_t((y / 8 + noise) & 255) << 8 |
         std::uint32_t(((x + y) / 16) & 255);
}

ByteVector Direct(unsigned bits, bool alpha) {
  DibRecipe r;
  r.width = r.height = kSide;
  r.bitCount = bits;
  if (alpha) {
    r.headerSize = kV5Header;
    r.compression = kBiBitfields;
    r.masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000u};
  }
  const std::size_t rowBytes = (std::size_t(kSide) * bits / 8 + 3) / 4 * 4;
  r.pixels.assign(rowBytes * kSide, 0);
  for (int y = 0; y < kSide; ++y) {
    unsigned char* row = r.pixels.data() + rowBytes * std::size_t(y);
    for (int x = 0; x < kSide; ++x) {
      const std::uint32_t c = Colour(x, y);
      unsigned char* p = row + std::size_t(x) * (bits / 8);
      p[0] = static_cast<unsigned char>(c), p[1] = static_cast<unsigned char>(c >> 8);
      p[2] = static_cast<unsigned char>(c >> 16);
      if (bits == 32) p[3] = alpha ? static_cast<unsigned char>(x * 255 / kSide) : 0;
    }
  }
  return BuildBmp(r);
}

// Runs of 1 to 24 pixels and absolute blocks of 8, row by row.
ByteVector Rle8() {
  DibRecipe r;
  r.width = r.height = kSide;
  r.bitCount = 8;
  r.compression = kBiRle8;
  for (int i = 0; i < 256; ++i) r.palette.push_back(Colour(i * 8, i * 3));
  r.colorsUsed = 256;
  for (int y = 0; y < kSide; ++y) {
    int x = 0;
    while (x < kSide) {
      const int n = std::min(kSide - x, 1 + (x * 31 + y * 17) % 24);
      if ((x / 64 + y) % 4 == 0 && n >= 8) {
        r.pixels.insert(r.pixels.end(), {0, 8});
        for (int i = 0; i < 8; ++i) r.pixels.push_back(static_cast<unsigned char>(x + i + y));
        x += 8;
      } else {
        r.pixels.insert(r.pixels.end(),
                        {static_cast<unsigned char>(n), static_cast<unsigned char>(x / 8 + y)});
        x += n;
      }
    }
    r.pixels.insert(r.pixels.end(), {0, 0});
  }
  r.pixels.insert(r.pixels.end(), {0, 1});
  return BuildBmp(r);
}

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

bool Ours(const ByteVector& bytes) { return DecodePicture(bytes.data(), bytes.size()) != nullptr; }

bool Qt(const ByteVector& bytes) {
  QBuffer buffer;
  buffer.setData(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                         qsizetype(bytes.size())));
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "bmp");
  reader.setDecideFormatFromContent(false);
  reader.setAutoDetectImageFormat(false);
  QImage image;
  return reader.read(&image);
}

void Compare(const char* what, const ByteVector& bytes, int runs, bool target) {
  double ours = 1e9, qt = 1e9;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    if (!Ours(bytes)) std::printf("    DecodePicture failed\n"), std::exit(1);
    ours = std::min(ours, Seconds(start));
    start = Clock::now();
    if (!Qt(bytes)) std::printf("    Qt's reader failed\n"), std::exit(1);
    qt = std::min(qt, Seconds(start));
  }
  std::printf("    %-34s %6.1f MB  ours %6.2f ms  Qt %6.2f ms  ratio %.2f%s\n", what,
              double(bytes.size()) / 1e6, ours * 1e3, qt * 1e3, ours / qt,
              target ? "  (target <= 1.00)" : "");
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  QImageReader::setAllocationLimit(256);
  std::printf("(d) bitmaps of 2048 x 2048 against Qt's BMP reader; best of %d runs\n", runs);
  Compare("24 bits per pixel", Direct(24, false), runs, true);
  Compare("32 bits, alpha byte 0 (opaque)", Direct(32, false), runs, true);
  Compare("32 bits, V5 header with alpha", Direct(32, true), runs, true);
  Compare("RLE8", Rle8(), runs, false);
  return 0;
}
