/*
 * Turns a parsed DIB into an Image one row at a time through FillImageRows. Palette images expand
 * their indices, RLE8 and RLE4 streams go through RleRows in stored order, and direct colour is
 * scaled through one Channel per mask. Before any row is filled, DecodeDib checks the pixel budget
 * and, for uncompressed data, that every row and every needed mask row is present. The row code
 * then reads without bounds checks of its own.
 */
#include "picture/dib_decoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "picture/budget.h"
#include "picture/byte_order.h"
#include "picture/pixel.h"
#include "picture/premultiplied_pixel.h"
#include "picture/row_filler.h"

namespace {

using Palette = std::array<std::uint32_t, 256>;

// Entries not filled stay opaque black, so any 8-bit index can be looked up. The count is the
// least of the declared entries, what the depth can address and the whole entries the bytes hold.
// For example, 4 bits, 256 declared and 40 bytes of 4-byte entries give 10. Bytes are blue, green,
// red.
Palette ReadPalette(const DibParts& parts) {
  Palette palette;
  palette.fill(OpaquePixel(0, 0, 0));
  const DibHeader& header = parts.header;
  if (header.bitCount > 8 || parts.palette == nullptr) return palette;
  const std::size_t entrySize = header.paletteEntrySize;
  const std::size_t count = std::min<std::size_t>(
      {header.paletteEntries, std::size_t{1} << header.bitCount, parts.paletteBytes / entrySize});
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* entry = parts.palette + i * entrySize;
    palette[i] = OpaquePixel(entry[2], entry[1], entry[0]);
  }
  return palette;
}

// One channel of a direct-colour pixel, scaled to 8 bits exactly.
class Channel {
 public:
  // shift_ is the mask's lowest set bit and max_ the largest channel value. When max_ is below
  // kTableLimit, each value is scaled once into a table of max_ + 1 entries; wider masks call
  // Scale per pixel. A zero mask gives max_ 0 and a one-entry table holding 0.
  explicit Channel(std::uint32_t mask)
      : mask_(mask),
        shift_(mask == 0 ? 0 : unsigned(std::countr_zero(mask))),
        max_(mask >> shift_) {
    if (max_ < kTableLimit) {
      table_.resize(max_ + 1);
      for (std::uint32_t v = 0; v <= max_; ++v) table_[v] = static_cast<unsigned char>(Scale(v));
    }
  }

  bool Present() const { return mask_ != 0; }
  std::uint32_t Raw(std::uint32_t pixel) const { return pixel & mask_; }
  unsigned Of(std::uint32_t pixel) const {
    const std::uint32_t v = (pixel & mask_) >> shift_;
    return table_.empty() ? Scale(v) : table_[v];
  }

 private:
  static constexpr std::uint32_t kTableLimit = 4096;
  // round(v * 255 / max), halves up.
  unsigned Scale(std::uint32_t v) const {
    if (max_ == 0) return 0;
    // Adding max_ before dividing by 2 * max_ rounds halves up. For a 5-bit channel (max 31), v 16
    // gives (8160 + 31) / 62 = 132, and v 31 gives 255.
    return unsigned((std::uint64_t{v} * 510 + max_) / (std::uint64_t{max_} * 2));
  }

  std::uint32_t mask_;
  unsigned shift_;
  std::uint32_t max_;
  std::vector<unsigned char> table_;
};

struct Channels {
  explicit Channels(const DibHeader& h)
      : red(h.redMask), green(h.greenMask), blue(h.blueMask), alpha(h.alphaMask) {}
  Channel red, green, blue, alpha;
};

// The RLE8 or RLE4 stream, decoded one stored row at a time in stored order.
class RleRows {
 public:
  // Keeps the stream position, stored row and column between calls, so rows must be asked for in
  // stored order. Pixels that no code reaches are left untouched.
  RleRows(const DibParts& parts, const Palette& palette)
      : data_(parts.pixels),
        size_(parts.pixelBytes),
        width_(parts.header.width),
        height_(parts.header.height),
        rle4_(parts.header.compression == DibCompression::Rle4),
        palette_(palette) {}

  bool Fill(int row, std::uint32_t* out) {
    // Rows that a delta skipped, and all rows after the end, stay transparent.
    if (ended_ || row < row_) return true;
    for (;;) {
      // Data that ends before the code closing the row gives false, which means truncated.
      if (size_ - pos_ < 2) return false;
      const unsigned count = data_[pos_], value = data_[pos_ + 1];
      pos_ += 2;
      if (count > 0) {  // a run of one index (RLE8) or two alternating ones (RLE4)
        // x_ only grows by amounts cut to the width, so width_ - x_ never goes negative. With
        // width 10, x_ 8 and a run of 5, two pixels are drawn and later runs on this row draw
        // none.
        const unsigned shown = std::min(count, unsigned(width_ - x_));
        for (unsigned i = 0; i < shown; ++i)
          out[x_ + int(i)] = palette_[rle4_ ? (i & 1 ? value & 0x0F : value >> 4) : value];
        x_ += int(shown);
        continue;
      }
      switch (value) {
        case 0:  // end of line
          ++row_;
          x_ = 0;
          return true;
        case 1:  // end of bitmap
          ended_ = true;
          return true;
        case 2: {  // delta: right and up (in stored order, on to later rows)
          if (size_ - pos_ < 2) return false;
          const unsigned right = data_[pos_], down = data_[pos_ + 1];
          pos_ += 2;
          if (right > unsigned(width_ - x_)) return false;
          x_ += int(right);
          // A zero down value stays on this row. Otherwise the row is done, and the calls for the
          // skipped rows return at once.
          if (down == 0) continue;
          row_ += int(down);
          if (row_ >= height_) ended_ = true;
          return true;
        }
        default: {  // an absolute block of `value` indices, padded to 16 bits
          // RLE4 packs two indices per byte, so 5 indices take 3 bytes. The stream pads blocks to
          // an even size, so 3 bytes advance 4. The min keeps pos_ within size_ when the last pad
          // byte is missing.
          const std::size_t bytes = rle4_ ? (value + 1) / 2 : value;
          if (size_ - pos_ < bytes) return false;
          const unsigned char* in = data_ + pos_;
          const unsigned shown = std::min(value, unsigned(width_ - x_));
          for (unsigned i = 0; i < shown; ++i)
            out[x_ + int(i)] =
                palette_[rle4_ ? (i & 1 ? in[i / 2] & 0x0F : in[i / 2] >> 4) : in[i]];
          x_ += int(shown);
          pos_ += std::min(bytes + (bytes & 1), size_ - pos_);
        }
      }
    }
  }

 private:
  const unsigned char* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  int width_, height_;
  bool rle4_;
  const Palette& palette_;
  int row_ = 0;  // the stored row the stream stands on
  int x_ = 0;
  bool ended_ = false;
};

// True when the data holds `rows` rows of `rowBytes`, of which the last needs
// only its `lastRowBytes` (its padding may be missing).
bool HoldsRows(std::size_t available, std::int64_t rowBytes, int rows, std::int64_t lastRowBytes) {
  // For 24 bits with rowBytes 12 and width 3, the last row needs 9 bytes, so 4 rows need 3 * 12 +
  // 9 = 45.
  return rowBytes * (rows - 1) + lastRowBytes <= std::int64_t(available);
}

// Whether any stored pixel has a non-zero alpha value.
bool AnyAlpha(const DibParts& parts, std::int64_t rowBytes, const Channel& alpha) {
  const DibHeader& header = parts.header;
  for (int row = 0; row < header.height; ++row) {
    const unsigned char* in = parts.pixels + rowBytes * row;
    if (header.bitCount == 32) {
      for (int x = 0; x < header.width; ++x)
        if (alpha.Raw(Dword(in + 4 * x)) != 0) return true;
    } else {
      for (int x = 0; x < header.width; ++x)
        if (alpha.Raw(Word(in + 2 * x)) != 0) return true;
    }
  }
  return false;
}

void ExpandIndices(const unsigned char* in, int width, unsigned bits, const Palette& palette,
                   std::uint32_t* out) {
  if (bits == 8) {
    for (int x = 0; x < width; ++x) out[x] = palette[in[x]];
    return;
  }
  // The leftmost pixel sits in the high bits: at 4 bits pixel 0 shifts by 4 and pixel 1 by 0, and
  // at 1 bit pixel 3 shifts by 4.
  const unsigned perByte = 8 / bits, low = (1u << bits) - 1;
  for (int x = 0; x < width; ++x) {
    const unsigned shift = 8 - bits * (unsigned(x) % perByte + 1);
    out[x] = palette[(in[unsigned(x) / perByte] >> shift) & low];
  }
}

}  // namespace

Image DecodeDib(const DibParts& parts) {
  const DibHeader& header = parts.header;
  const int width = header.width, height = header.height;
  const unsigned bits = header.bitCount;
  // The budget test comes before the palette and any row memory, and also refuses zero or negative
  // sizes.
  if (parts.pixels == nullptr || !WithinPixelBudget(width, height)) return {};
  const Palette palette = ReadPalette(parts);

  if (header.compression == DibCompression::Rle8 || header.compression == DibCompression::Rle4) {
    if (parts.icon) return {};  // the AND mask's place would be unknown
    RleRows rle(parts, palette);
    return FillImageRows(width, height, !header.topDown,
                         [&rle](int row, std::uint32_t* out) { return rle.Fill(row, out); });
  }

  const std::int64_t rowBytes = DibRowBytes(width, bits);
  // The last row needs only its pixel bits rounded up to bytes; width 3 at 4 bits needs 2.
  if (!HoldsRows(parts.pixelBytes, rowBytes, height, (std::int64_t{width} * bits + 7) / 8))
    return {};

  const Channels channels(header);
  // Alpha that is zero in every pixel counts as none, and an icon then falls back to its AND mask.
  const bool alpha = (bits == 16 || bits == 32) && channels.alpha.Present() &&
                     AnyAlpha(parts, rowBytes, channels.alpha);
  const bool masked = parts.icon && !alpha;
  const std::int64_t maskRowBytes = DibRowBytes(width, 1);
  if (masked &&
      (parts.mask == nullptr || !HoldsRows(parts.maskBytes, maskRowBytes, height, (width + 7) / 8)))
    return {};
  // The common layout with blue in the low byte and red in the third, read as one little-endian
  // word.
  const bool plain32 = bits == 32 && header.redMask == 0xFF0000 && header.greenMask == 0xFF00 &&
                       header.blueMask == 0xFF;

  return FillImageRows(width, height, !header.topDown, [&](int row, std::uint32_t* out) {
    const unsigned char* in = parts.pixels + rowBytes * row;
    if (bits <= 8) {
      ExpandIndices(in, width, bits, palette, out);
    } else if (bits == 24) {
      for (int x = 0; x < width; ++x, in += 3) out[x] = OpaquePixel(in[2], in[1], in[0]);
    } else if (plain32 && !alpha) {
      // Without alpha, the top byte is forced to 0xFF whatever it holds.
      for (int x = 0; x < width; ++x) out[x] = 0xFF000000u | Dword(in + 4 * x);
    } else if (plain32 && header.alphaMask == 0xFF000000u) {
      for (int x = 0; x < width; ++x) out[x] = PremultipliedPixel(Dword(in + 4 * x));
    } else if (plain32) {
      // Standard colour masks with some other alpha mask: only alpha goes through a Channel.
      for (int x = 0; x < width; ++x, in += 4)
        out[x] = PremultipliedPixel(channels.alpha.Of(Dword(in)), in[2], in[1], in[0]);
    } else {
      for (int x = 0; x < width; ++x) {
        const std::uint32_t v = bits == 32 ? Dword(in + 4 * x) : Word(in + 2 * x);
        out[x] = PremultipliedPixel(alpha ? channels.alpha.Of(v) : 255, channels.red.Of(v),
                                    channels.green.Of(v), channels.blue.Of(v));
      }
    }
    // Mask bits are read most significant first, and a 1 sets the pixel to 0, fully transparent.
    if (masked) {
      const unsigned char* m = parts.mask + maskRowBytes * row;
      for (int x = 0; x < width; ++x)
        if ((m[x >> 3] >> (7 - (x & 7))) & 1) out[x] = 0;
    }
    return true;
  });
}
