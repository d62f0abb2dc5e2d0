// Reads the header of a device-independent bitmap (DIB), the picture that BMP
// files and icons hold, in every version that exists: the OS/2 1.x core header
// (12 bytes), OS/2 2.x headers (16 to 64 bytes), and Windows' BITMAPINFOHEADER
// (40) and its V2 (52), V3 (56), V4 (108) and V5 (124) successors.
//
// It accepts 1, 2, 4, 8, 16, 24 and 32 bits per pixel, uncompressed or with
// the compression each depth allows: RLE8 for 8 bits, RLE4 for 4 bits, and
// colour masks (BI_BITFIELDS, BI_ALPHABITFIELDS) for 16 and 32 bits, whose
// masks must each be one run of set bits within the pixel. It refuses
// anything else: JPEG or PNG inside a bitmap, OS/2's Huffman and RLE24
// compression, a top-down bitmap with RLE compression, a plane count other
// than 1, a width below 1, a height of 0 or INT_MIN, an unknown header size,
// and a header or masks that run past the data. The picture's size is for the
// caller to check against the pixel budget.
#ifndef SHOW_VIEWER_PICTURE_DIB_HEADER_H
#define SHOW_VIEWER_PICTURE_DIB_HEADER_H

#include <cstddef>
#include <cstdint>
#include <optional>

enum class DibCompression { None, Rle8, Rle4, Bitfields };

struct DibHeader {
  int width = 0;
  int height = 0;        // the stored rows, always positive
  bool topDown = false;  // the first stored row is the top one (a negative height)
  unsigned bitCount = 0;
  DibCompression compression = DibCompression::None;
  // The channels of a 16- or 32-bit pixel: the header's masks for
  // Bitfields, the fixed layouts otherwise (5-5-5 in 16 bits; 8-8-8 with the
  // alpha byte on top in 32 bits). An alpha mask of 0: no alpha channel.
  std::uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;
  // Where the palette starts, counted from the header's first byte (after
  // the header and any masks that follow it), the size of one entry (3 bytes
  // in the core header, 4 otherwise), and the number of entries the header
  // asks for: its colour count, or 2^bitCount when that is 0 for up to 8 bits.
  std::size_t paletteOffset = 0;
  unsigned paletteEntrySize = 4;
  std::uint32_t paletteEntries = 0;
};

// Bytes of one stored row: whole 32-bit words.
std::int64_t DibRowBytes(int width, unsigned bitCount);

std::optional<DibHeader> ReadDibHeader(const unsigned char* data, std::size_t size);

#endif
