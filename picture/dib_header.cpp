/*
 * Parses a bitmap header from raw bytes into a DibHeader. The first dword picks the layout: the
 * core layout reads 16-bit fields and the others read 32-bit ones. Depth and compression are then
 * checked against each other. The masks are read at byte 40, whether the header holds them or they
 * follow it, and the palette offset is placed after any masks the header lacks.
 */
#include "picture/dib_header.h"

#include <bit>
#include <climits>

#include "picture/byte_order.h"

namespace {

// The compression field's values.
constexpr std::uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3;
constexpr std::uint32_t kBiAlphaBitfields = 6;

constexpr std::size_t kCoreHeader = 12, kInfoHeader = 40, kV2Header = 52, kV3Header = 56;
constexpr std::size_t kV4Header = 108, kV5Header = 124;

bool IsOs2Version2(std::size_t headerSize) {
  // Sizes 40, 52 and 56 lie in this range but are Windows layouts, so 64 counts as OS/2 while 56
  // does not.
  return headerSize >= 16 && headerSize <= 64 && headerSize != kInfoHeader &&
         headerSize != kV2Header && headerSize != kV3Header;
}

// One run of set bits, or none.
bool OneRun(std::uint32_t mask) {
  if (mask == 0) return true;
  const std::uint32_t shifted = mask >> std::countr_zero(mask);
  // With the trailing zeros shifted out, one run has the form 2^k-1, so adding 1 clears it: 0x0F0
  // gives 0xF & 0x10 = 0, while 0x0B0 gives 0xB & 0xC = 8 and is refused.
  return (shifted & (shifted + 1)) == 0;
}

// The field at `offset` of a header that is `headerSize` long, 0 when the
// header is too short to have it (OS/2 2.x headers may end after any field).
std::uint32_t Field(const unsigned char* data, std::size_t headerSize, std::size_t offset) {
  // A 20-byte OS/2 header has its compression at 16 but no colour count at 32, so the count reads
  // as 0.
  return offset + 4 <= headerSize ? Dword(data + offset) : 0;
}

}  // namespace

std::int64_t DibRowBytes(int width, unsigned bitCount) {
  // This is done in 64 bits so that wide rows cannot overflow: width 3 at 24 bits is 72 bits,
  // (72+31)/32 = 3 words, so 12 bytes.
  return (std::int64_t{width} * bitCount + 31) / 32 * 4;
}

std::optional<DibHeader> ReadDibHeader(const unsigned char* data, std::size_t size) {
  if (data == nullptr || size < 4) return std::nullopt;
  const std::size_t headerSize = Dword(data);
  const bool core = headerSize == kCoreHeader;
  const bool os2 = IsOs2Version2(headerSize);
  if (!core && !os2 && headerSize != kInfoHeader && headerSize != kV2Header &&
      headerSize != kV3Header && headerSize != kV4Header && headerSize != kV5Header)
    return std::nullopt;
  if (size < headerSize) return std::nullopt;

  DibHeader header;
  std::int64_t width = 0, height = 0;
  unsigned planes = 0;
  std::uint32_t compression = kBiRgb;
  if (core) {
    width = Word(data + 4);
    height = Word(data + 6);
    planes = Word(data + 8);
    header.bitCount = Word(data + 10);
    header.paletteEntrySize = 3;
  } else {
    width = static_cast<std::int32_t>(Dword(data + 4));
    const auto storedHeight = static_cast<std::int32_t>(Dword(data + 8));
    // Negating INT_MIN gives 2^31, which would not fit the int height.
    if (storedHeight == INT_MIN) return std::nullopt;
    height = storedHeight;
    planes = Word(data + 12);
    header.bitCount = Word(data + 14);
    compression = Field(data, headerSize, 16);
    header.paletteEntries = Field(data, headerSize, 32);
  }
  if (height < 0) {
    header.topDown = true;
    height = -height;
  }
  if (width < 1 || height < 1 || planes != 1) return std::nullopt;
  header.width = int(width);
  header.height = int(height);

  const unsigned bits = header.bitCount;
  const bool indexed = bits == 1 || bits == 2 || bits == 4 || bits == 8;
  const bool direct = bits == 16 || bits == 24 || bits == 32;
  if (!indexed && !direct) return std::nullopt;

  unsigned headerMasks = 0;  // masks the header itself holds
  // V3 and later headers hold four masks at 40..55 and V2 holds three. OS/2 sizes above 56 are
  // left out because their bytes there are other fields.
  if (headerSize >= kV3Header && !os2)
    headerMasks = 4;
  else if (headerSize == kV2Header)
    headerMasks = 3;
  unsigned masksWanted = 0;
  switch (compression) {
    case kBiRgb:
      break;
    case kBiRle8:
      if (bits != 8 || header.topDown) return std::nullopt;
      header.compression = DibCompression::Rle8;
      break;
    case kBiRle4:
      if (bits != 4 || header.topDown) return std::nullopt;
      header.compression = DibCompression::Rle4;
      break;
    case kBiBitfields:
    case kBiAlphaBitfields:
      // OS/2 2.x uses 3 for Huffman coding, which nothing here decodes.
      if (os2 || (bits != 16 && bits != 32)) return std::nullopt;
      header.compression = DibCompression::Bitfields;
      masksWanted = compression == kBiBitfields ? 3 : 4;
      break;
    default:
      return std::nullopt;  // JPEG, PNG, OS/2 RLE24, CMYK kinds
  }

  // Masks the header lacks follow it.
  std::size_t end = headerSize;
  // A 40-byte header with BI_BITFIELDS holds no masks and wants 3, so the palette starts at 52. A
  // 56-byte V3 header already holds them, so its palette starts at 56.
  if (masksWanted > headerMasks) end += 4 * std::size_t{masksWanted - headerMasks};
  if (end > size) return std::nullopt;
  header.paletteOffset = end;

  if (header.compression == DibCompression::Bitfields) {
    // The check against size above keeps every mask read here inside the data.
    const unsigned char* masks = data + kInfoHeader;
    // A 16-bit pixel keeps bits 0..15 only, so a 0xFF000000 alpha mask becomes 0, which means no
    // alpha.
    const std::uint32_t pixelBits = bits < 32 ? (std::uint32_t{1} << bits) - 1 : ~std::uint32_t{0};
    header.redMask = Dword(masks) & pixelBits;
    header.greenMask = Dword(masks + 4) & pixelBits;
    header.blueMask = Dword(masks + 8) & pixelBits;
    // BI_BITFIELDS in a V3 or later header: the header's alpha mask counts.
    if (masksWanted == 4 || headerMasks == 4) header.alphaMask = Dword(masks + 12) & pixelBits;
    for (std::uint32_t mask : {header.redMask, header.greenMask, header.blueMask, header.alphaMask})
      if (!OneRun(mask)) return std::nullopt;
  } else if (bits == 16) {
    header.redMask = 0x7C00, header.greenMask = 0x03E0, header.blueMask = 0x001F;
  } else if (bits == 32) {
    // The fourth byte is not a channel, whatever masks the header names.
    header.redMask = 0xFF0000, header.greenMask = 0xFF00, header.blueMask = 0xFF;
  }

  // A count of 0 means the full table, so 4 bits gives 16 entries. A nonzero count is kept as it
  // is, even above 2^bits.
  if (indexed && header.paletteEntries == 0) header.paletteEntries = 1u << bits;
  return header;
}

std::optional<std::uint64_t> DibPackedPixelOffset(const DibHeader& header) {
  // A 32-bit count times 3 or 4, plus the offset, cannot overflow 64 bits.
  if (header.paletteEntries > 256) return std::nullopt;
  return std::uint64_t{header.paletteOffset} +
         std::uint64_t{header.paletteEntries} * header.paletteEntrySize;
}
