/*
 * Checks the "BM" signature and lets ReadDibHeader parse the DIB after the 14-byte file header. It
 * then cuts the rest of the file into the palette and pixel spans that DecodeDib decodes.
 */
#include "picture/bmp_decoder.h"

#include <cstdint>
#include <optional>

#include "picture/byte_order.h"
#include "picture/dib_decoder.h"
#include "picture/dib_header.h"

namespace {

constexpr std::size_t kFileHeader = 14;

}  // namespace

Image DecodeBmp(const unsigned char* data, std::size_t size) {
  // Requiring 14 bytes also covers the Dword read at offset 10.
  if (data == nullptr || size < kFileHeader || data[0] != 'B' || data[1] != 'M') return {};
  const std::optional<DibHeader> header = ReadDibHeader(data + kFileHeader, size - kFileHeader);
  if (!header) return {};
  std::uint64_t pixelOffset = Dword(data + 10);
  if (pixelOffset == 0) {
    const std::optional<std::uint64_t> packed = DibPackedPixelOffset(*header);
    if (!packed) return {};
    pixelOffset = kFileHeader + *packed;
  }
  // Both spans follow from the pixel offset. With paletteOffset 40, paletteStart is 54, and a
  // pixel offset of 1078 leaves 1024 palette bytes. The >= size test refuses an empty pixel span.
  const std::size_t paletteStart = kFileHeader + header->paletteOffset;
  if (pixelOffset < paletteStart || pixelOffset >= size) return {};

  DibParts parts;
  parts.header = *header;
  parts.palette = data + paletteStart;
  parts.paletteBytes = std::size_t(pixelOffset) - paletteStart;
  parts.pixels = data + pixelOffset;
  parts.pixelBytes = size - std::size_t(pixelOffset);
  return DecodeDib(parts);
}
