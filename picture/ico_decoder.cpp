/*
 * Decodes the first image of an icon or cursor file. The directory is checked, and the first
 * entry's offset locates the image. The bytes from there to the file's end go to the PNG reader or
 * to the bitmap path, which halves the DIB height and splits the data into palette, colour rows
 * and AND mask.
 */
#include "picture/ico_decoder.h"

#include <cstdint>
#include <optional>

#include "picture/budget.h"
#include "picture/byte_order.h"
#include "picture/dib_decoder.h"
#include "picture/dib_header.h"
#include "picture/png_in_icon.h"

namespace {

constexpr std::size_t kDirectoryHeader = 6, kEntrySize = 16;

Image DecodeIconBitmap(const unsigned char* image, std::size_t size) {
  const std::optional<DibHeader> header = ReadDibHeader(image, size);
  // The stored height covers both the colour rows and the mask rows, so a 32x64 header is budgeted
  // as a 32x32 picture.
  if (!header || !WithinPixelBudget(header->width, header->height / 2)) return {};
  const std::optional<std::uint64_t> packed = DibPackedPixelOffset(*header);
  if (!packed || *packed > size) return {};
  const std::size_t pixelStart = std::size_t(*packed);

  DibParts parts;
  parts.header = *header;
  parts.header.height = header->height / 2;
  if (header->bitCount == 32 && header->compression == DibCompression::None)
    parts.header.alphaMask = 0xFF000000u;
  parts.palette = image + header->paletteOffset;
  parts.paletteBytes = pixelStart - header->paletteOffset;
  parts.pixels = image + pixelStart;
  parts.pixelBytes = size - pixelStart;
  parts.icon = true;
  const std::int64_t colourBytes =
      DibRowBytes(parts.header.width, parts.header.bitCount) * parts.header.height;
  // The mask follows the colour rows. With 32x32 at 1 bit, the rows are 4 bytes and the colour
  // data 128 bytes. When the colour rows fill the data, no mask is set.
  if (colourBytes < std::int64_t(parts.pixelBytes)) {
    parts.mask = parts.pixels + colourBytes;
    parts.maskBytes = parts.pixelBytes - std::size_t(colourBytes);
  }
  return DecodeDib(parts);
}

}  // namespace

Image DecodeIco(const unsigned char* data, std::size_t size) {
  if (data == nullptr || size < kDirectoryHeader + kEntrySize) return {};
  const std::uint32_t type = Word(data + 2);
  if (Word(data) != 0 || (type != 1 && type != 2) || Word(data + 4) == 0) return {};
  // The entry's byte count (at 8) is not read: the image runs to the file's end.
  const std::size_t offset = Dword(data + kDirectoryHeader + 12);
  if (offset < kDirectoryHeader + kEntrySize || offset >= size) return {};
  const unsigned char* image = data + offset;
  const std::size_t bytes = size - offset;
  if (IsPng(image, bytes)) return DecodePngInIcon(image, bytes);
  return DecodeIconBitmap(image, bytes);
}
