#include "app/picture/pcx_decoder.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/picture/budget.h"

namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kPaletteTail = 769;  // the 0x0C marker and 256 RGB triples

unsigned Word(const unsigned char* p) { return p[0] | (p[1] << 8); }

// Reads the run-length encoded stream one scan line at a time. A run that is
// longer than what is left of a line goes on into the next line.
class RleReader {
 public:
  RleReader(const unsigned char* data, std::size_t end, std::size_t pos)
      : data_(data), end_(end), pos_(pos) {}

  bool ReadLine(unsigned char* line, std::size_t length) {
    std::size_t x = 0;
    while (x < length) {
      if (run_left_ > 0) {
        const std::size_t n = std::min<std::size_t>(run_left_, length - x);
        std::fill(line + x, line + x + n, run_value_);
        x += n;
        run_left_ -= n;
        continue;
      }
      if (pos_ >= end_) return false;
      const unsigned char b = data_[pos_++];
      if (b < 0xC0) {
        line[x++] = b;
        continue;
      }
      if (pos_ >= end_) return false;
      run_left_ = b & 0x3F;
      run_value_ = data_[pos_++];
    }
    return true;
  }

 private:
  const unsigned char* data_;
  std::size_t end_;
  std::size_t pos_;
  std::size_t run_left_ = 0;
  unsigned char run_value_ = 0;
};

}  // namespace

QImage DecodePcx(const unsigned char* data, std::size_t size) {
  if (data == nullptr || size < kHeaderSize || data[0] != 0x0A || data[2] != 1) return {};
  const unsigned bits = data[3];
  const unsigned planes = data[65];
  const unsigned x_min = Word(data + 4), y_min = Word(data + 6);
  const unsigned x_max = Word(data + 8), y_max = Word(data + 10);
  const std::size_t bytes_per_line = Word(data + 66);
  if (x_max < x_min || y_max < y_min) return {};
  const std::int64_t width = std::int64_t{x_max} - x_min + 1;
  const std::int64_t height = std::int64_t{y_max} - y_min + 1;
  if (!WithinPixelBudget(width, height)) return {};

  const bool palette_colours = bits == 8 && planes == 1;
  const bool true_colour = bits == 8 && planes == 3;
  const bool black_white = bits == 1 && planes == 1;
  if (!palette_colours && !true_colour && !black_white) return {};
  if (bytes_per_line == 0 || std::int64_t(bytes_per_line) * 8 < width * bits) return {};

  std::size_t end = size;
  QRgb palette[256];
  if (palette_colours) {
    if (size < kHeaderSize + kPaletteTail || data[size - kPaletteTail] != 0x0C) return {};
    end = size - kPaletteTail;
    const unsigned char* p = data + end + 1;
    for (int i = 0; i < 256; ++i, p += 3) palette[i] = qRgb(p[0], p[1], p[2]);
  }

  // Each byte pair yields at most 63 bytes: too little data cannot fill the
  // picture, so refuse it before allocating anything.
  const std::size_t line_length = bytes_per_line * planes;
  const std::int64_t needed = std::int64_t(line_length) * height;
  if (std::int64_t(end - kHeaderSize) * 63 / 2 < needed) return {};

  QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return {};
  std::vector<unsigned char> line(line_length);
  RleReader reader(data, end, kHeaderSize);
  const int w = int(width);
  for (int y = 0; y < int(height); ++y) {
    if (!reader.ReadLine(line.data(), line.size())) return {};
    QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    const unsigned char* in = line.data();
    if (palette_colours) {
      for (int x = 0; x < w; ++x) out[x] = palette[in[x]];
    } else if (true_colour) {
      const unsigned char* g = in + bytes_per_line;
      const unsigned char* b = g + bytes_per_line;
      for (int x = 0; x < w; ++x) out[x] = qRgb(in[x], g[x], b[x]);
    } else {
      for (int x = 0; x < w; ++x)
        out[x] = (in[x >> 3] >> (7 - (x & 7))) & 1 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    }
  }
  return image;
}
