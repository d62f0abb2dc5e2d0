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
  if (!header || !WithinPixelBudget(header->width, header->height / 2)) return {};
  if (header->bitCount <= 8 && header->paletteEntries > 256) return {};
  const std::uint64_t paletteBytes =
      std::uint64_t{header->paletteEntries} * header->paletteEntrySize;
  if (paletteBytes > size - header->paletteOffset) return {};
  const std::size_t pixelStart = header->paletteOffset + std::size_t(paletteBytes);

  DibParts parts;
  parts.header = *header;
  parts.header.height = header->height / 2;
  parts.palette = image + header->paletteOffset;
  parts.paletteBytes = std::size_t(paletteBytes);
  parts.pixels = image + pixelStart;
  parts.pixelBytes = size - pixelStart;
  parts.icon = true;
  const std::int64_t colourBytes =
      DibRowBytes(parts.header.width, parts.header.bitCount) * parts.header.height;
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
  const unsigned char* entry = data + kDirectoryHeader;
  const std::uint64_t bytes = Dword(entry + 8), offset = Dword(entry + 12);
  if (bytes == 0 || offset >= size || bytes > size - offset) return {};
  const unsigned char* image = data + offset;
  if (IsPng(image, std::size_t(bytes))) return DecodePngInIcon(image, std::size_t(bytes));
  return DecodeIconBitmap(image, std::size_t(bytes));
}
