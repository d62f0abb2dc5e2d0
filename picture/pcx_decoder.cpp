/*
 * Decodes a PCX file in memory into an opaque Image. DecodePcx checks the 128-byte header, picks
 * one of three layouts, takes the 256-colour palette off the end of the file when there is one,
 * and refuses data too short to fill the picture before allocating. RleReader then expands the
 * stream one scan line, all planes together, at a time. Its pending run is kept between calls, so
 * a run carries on into the next line, and each line becomes one row of pixels.
 */
#include "picture/pcx_decoder.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "picture/budget.h"
#include "picture/byte_order.h"
#include "picture/pixel.h"

namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kPaletteTail = 769;  // the 0x0C marker and 256 RGB triples

// Reads the run-length encoded stream one scan line at a time. A run that is
// longer than what is left of a line goes on into the next line.
class RleReader {
 public:
  // `pos` is where the encoded stream starts and `end` where it stops; a palette at the end of the
  // file lies past `end`.
  RleReader(const unsigned char* data, std::size_t end, std::size_t pos)
      : data_(data), end_(end), pos_(pos) {}

  bool ReadLine(unsigned char* line, std::size_t length) {
    std::size_t x = 0;
    while (x < length) {
      // What is left of a run from the previous call is used up before any new byte is read.
      if (runLeft_ > 0) {
        const std::size_t n = std::min<std::size_t>(runLeft_, length - x);
        std::fill(line + x, line + x + n, runValue_);
        x += n;
        runLeft_ -= n;
        continue;
      }
      // False when the stream ends before the line is full.
      if (pos_ >= end_) return false;
      const unsigned char b = data_[pos_++];
      // A byte below 0xC0 stands for itself. Any other byte holds a count (0 to 63) in its low 6
      // bits, and the next byte is the value: 0xC5 0x07 gives five 7s, and a count of 0 gives
      // nothing.
      if (b < 0xC0) {
        line[x++] = b;
        continue;
      }
      if (pos_ >= end_) return false;
      runLeft_ = b & 0x3F;
      runValue_ = data_[pos_++];
    }
    return true;
  }

 private:
  const unsigned char* data_;
  std::size_t end_;
  std::size_t pos_;
  std::size_t runLeft_ = 0;
  unsigned char runValue_ = 0;
};

}  // namespace

Image DecodePcx(const unsigned char* data, std::size_t size) {
  if (data == nullptr || size < kHeaderSize || data[0] != 0x0A || data[2] != 1) return {};
  const unsigned bits = data[3];
  const unsigned planes = data[65];
  const unsigned xMin = Word(data + 4), yMin = Word(data + 6);
  const unsigned xMax = Word(data + 8), yMax = Word(data + 10);
  const std::size_t bytesPerLine = Word(data + 66);
  if (xMax < xMin || yMax < yMin) return {};
  const std::int64_t width = std::int64_t{xMax} - xMin + 1;
  const std::int64_t height = std::int64_t{yMax} - yMin + 1;
  if (!WithinPixelBudget(width, height)) return {};

  const bool paletteColours = bits == 8 && planes == 1;
  const bool trueColour = bits == 8 && planes == 3;
  const bool blackWhite = bits == 1 && planes == 1;
  if (!paletteColours && !trueColour && !blackWhite) return {};
  // Each line must cover the width: width 10 needs 2 bytes at 1 bit (16 >= 10) and 10 bytes at 8
  // bits.
  if (bytesPerLine == 0 || std::int64_t(bytesPerLine) * 8 < width * bits) return {};

  std::size_t end = size;
  std::uint32_t palette[256];
  if (paletteColours) {
    // The marker byte sits 769 bytes from the end, followed by 768 bytes of RGB triples. The RLE
    // stream stops before the marker.
    if (size < kHeaderSize + kPaletteTail || data[size - kPaletteTail] != 0x0C) return {};
    end = size - kPaletteTail;
    const unsigned char* p = data + end + 1;
    for (int i = 0; i < 256; ++i, p += 3) palette[i] = OpaquePixel(p[0], p[1], p[2]);
  }

  // Each byte pair yields at most 63 bytes: too little data cannot fill the
  // picture, so refuse it before allocating anything.
  const std::size_t lineLength = bytesPerLine * planes;
  const std::int64_t needed = std::int64_t(lineLength) * height;
  // For example, 200 encoded bytes give at most 6300, so 100 lines of 80 bytes (8000) are refused.
  if (std::int64_t(end - kHeaderSize) * 63 / 2 < needed) return {};

  ImageBuffer image = ImageBuffer::AllocateUncleared(int(width), int(height));
  if (image.IsNull()) return {};
  std::vector<unsigned char> line(lineLength);
  RleReader reader(data, end, kHeaderSize);
  const int w = int(width);
  constexpr std::uint32_t kBlack = OpaquePixel(0, 0, 0), kWhite = OpaquePixel(255, 255, 255);
  for (int y = 0; y < int(height); ++y) {
    if (!reader.ReadLine(line.data(), line.size())) return {};
    std::uint32_t* out = image.MutableRow(y);
    const unsigned char* in = line.data();
    if (paletteColours) {
      for (int x = 0; x < w; ++x) out[x] = palette[in[x]];
    } else if (trueColour) {
      // The three planes lie one after another in the line, each bytesPerLine long; bytes past the
      // width are padding.
      const unsigned char* g = in + bytesPerLine;
      const unsigned char* b = g + bytesPerLine;
      for (int x = 0; x < w; ++x) out[x] = OpaquePixel(in[x], g[x], b[x]);
    } else {
      // The top bit of each byte is the leftmost pixel: x = 9 reads bit 6 of byte 1.
      for (int x = 0; x < w; ++x) out[x] = (in[x >> 3] >> (7 - (x & 7))) & 1 ? kWhite : kBlack;
    }
  }
  return std::move(image).Share();
}
