#include "picture/wic/declared_frame.h"

#include <algorithm>
#include <cstring>

#include "picture/budget.h"
#include "picture/byte_order.h"

namespace {

std::int64_t SignedDword(const unsigned char* p) { return static_cast<std::int32_t>(Dword(p)); }

// A bitmap information header of `size` bytes at `header`: the 12-byte core
// header with 16-bit sizes, or any longer one (OS/2 2.x from 16 bytes, Windows
// from 40) with 32-bit ones. A negative height means rows from the top.
std::optional<DeclaredFrame> ReadBitmapHeader(const unsigned char* header, std::size_t size) {
  if (size < 4) return std::nullopt;
  const std::uint32_t headerSize = Dword(header);
  DeclaredFrame frame;
  if (headerSize == 12) {
    if (size < 12) return std::nullopt;
    frame.width = Word(header + 4);
    frame.height = Word(header + 6);
    frame.bitsPerPixel = static_cast<int>(Word(header + 10));
  } else if (headerSize >= 16) {
    if (size < 16) return std::nullopt;
    frame.width = SignedDword(header + 4);
    frame.height = SignedDword(header + 8);
    if (frame.height < 0) frame.height = -frame.height;
    frame.bitsPerPixel = static_cast<int>(Word(header + 14));
  } else {
    return std::nullopt;
  }
  return frame;
}

std::optional<DeclaredFrame> ReadBmp(const unsigned char* data, std::size_t size) {
  constexpr std::size_t kFileHeaderSize = 14;
  if (size < kFileHeaderSize || data[0] != 'B' || data[1] != 'M') return std::nullopt;
  return ReadBitmapHeader(data + kFileHeaderSize, size - kFileHeaderSize);
}

// Samples per pixel of a PNG colour type (grey, RGB, palette, grey and alpha,
// RGBA); 0 for a type PNG does not have.
int PngChannels(unsigned colourType) {
  constexpr int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
  return colourType < 7 ? kChannels[colourType] : 0;
}

// A PNG image inside an icon: its IHDR chunk, which must come first.
std::optional<DeclaredFrame> ReadPngHeader(const unsigned char* png, std::size_t size) {
  if (size < 26 || std::memcmp(png + 12, "IHDR", 4) != 0) return std::nullopt;
  const int channels = PngChannels(png[25]);
  if (channels == 0) return std::nullopt;
  DeclaredFrame frame;
  frame.width = BigEndianDword(png + 16);
  frame.height = BigEndianDword(png + 20);
  frame.bitsPerPixel = channels * png[24];
  return frame;
}

// The first directory entry says where the first image lies; that image is a
// PNG file or a bitmap whose header counts the height of the colour bitmap and
// of the mask below it together.
std::optional<DeclaredFrame> ReadIcon(const unsigned char* data, std::size_t size) {
  constexpr std::size_t kDirectoryHeaderSize = 6, kEntrySize = 16;
  if (size < kDirectoryHeaderSize + kEntrySize || Word(data + 4) == 0) return std::nullopt;
  const std::uint32_t offset = Dword(data + kDirectoryHeaderSize + 12);
  if (offset >= size) return std::nullopt;
  const unsigned char* image = data + offset;
  const std::size_t available = size - offset;
  static constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (available >= sizeof kPngSignature &&
      std::memcmp(image, kPngSignature, sizeof kPngSignature) == 0)
    return ReadPngHeader(image, available);
  std::optional<DeclaredFrame> frame = ReadBitmapHeader(image, available);
  if (frame) frame->height /= 2;
  return frame;
}

}  // namespace

std::optional<DeclaredFrame> ReadDeclaredFrame(const unsigned char* data, std::size_t size,
                                               PlatformPictureFormat format) {
  if (data == nullptr) return std::nullopt;
  switch (format) {
    case PlatformPictureFormat::Bmp:
      return ReadBmp(data, size);
    case PlatformPictureFormat::Ico:
    case PlatformPictureFormat::Cur:
      return ReadIcon(data, size);
  }
  return std::nullopt;
}

bool WithinReaderBudget(const DeclaredFrame& frame) {
  if (!WithinPixelBudget(frame.width, frame.height)) return false;
  if (frame.bitsPerPixel <= 0) return false;
  // Width and height are at most 2^24 here and the bit count below 2^16: no overflow.
  const std::int64_t storedRow = (frame.width * frame.bitsPerPixel + 31) / 32 * 4;
  const std::int64_t row = std::max(storedRow, frame.width * 4);
  return row * frame.height <= std::int64_t{kMaxPlatformReaderMiB} * 1024 * 1024;
}
