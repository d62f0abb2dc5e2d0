// Builds bitmaps (BMP files) and icon and cursor files byte by byte in memory,
// so that a test can choose each header field, depth, compression, row order
// and mask, and bend any of them. The builder writes what it is told and
// checks nothing: broken files are made the same way as good ones.
#ifndef SHOW_VIEWER_TESTS_PICTURE_BITMAP_BUILDER_H
#define SHOW_VIEWER_TESTS_PICTURE_BITMAP_BUILDER_H

#include <cstdint>
#include <vector>

#include "tests/picture/picture_test_support.h"

// Header sizes of the versions.
inline constexpr unsigned kCoreHeader = 12, kInfoHeader = 40, kV2Header = 52, kV3Header = 56,
                          kV4Header = 108, kV5Header = 124;
// Compression values.
inline constexpr unsigned kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiJpeg = 4,
                          kBiPng = 5, kBiAlphaBitfields = 6;

struct DibRecipe {
  unsigned headerSize = kInfoHeader;
  long width = 1;
  long height = 1;  // negative: top-down
  unsigned bitCount = 24;
  unsigned compression = kBiRgb;
  unsigned planes = 1;
  std::uint32_t colorsUsed = 0;
  // Red, green, blue (and alpha) masks: inside the header from V2 on, after
  // a 40-byte header otherwise (the count written is the count given).
  std::vector<std::uint32_t> masks;
  std::vector<std::uint32_t> palette;  // 0xRRGGBB; 3 bytes each in a core header, else 4
  ByteVector pixels;                   // the stored rows (see Rows) or the RLE stream
  ByteVector mask;                     // an icon's AND mask rows (see Rows), after the pixels
};

// The header, masks, palette, pixels and mask, back to back.
ByteVector BuildDib(const DibRecipe& recipe);
// A BMP file: the file header, whose pixel offset is that of the pixels in
// BuildDib's layout plus `offsetShift`, then the DIB.
ByteVector BuildBmp(const DibRecipe& recipe, long offsetShift = 0);
// An icon (type 1) or cursor (type 2) file whose directory lists `images`
// (each a DIB with its mask, or PNG bytes) in that order.
ByteVector BuildIcon(const std::vector<ByteVector>& images, unsigned type = 1);

// Stored rows of values of `bits` bits each (indices, 0xRRGGBB for 24 bits,
// the raw 16- or 32-bit pixel otherwise), each row padded to 32 bits. The rows
// are given in stored order: bottom row first for a bottom-up bitmap.
ByteVector Rows(const std::vector<std::vector<std::uint32_t>>& rows, unsigned bits);

struct PngRecipe {
  int width = 1, height = 1;
  int colourType = 6;  // PNG's colour type: 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
  int bitDepth = 8;
  bool interlace = false;
  ByteVector rows;                     // the rows' bytes as PNG stores them, top row first
  std::vector<std::uint32_t> palette;  // 0xRRGGBB, for colour type 3
  ByteVector transparency;             // a tRNS chunk's bytes, when not empty
};

// A PNG file written with libpng.
ByteVector BuildPng(const PngRecipe& recipe);
// A PNG file of straight-alpha pixels 0xAARRGGBB, top row first, as 8-bit RGBA.
ByteVector BuildPng(int width, int height, const std::vector<std::uint32_t>& pixels);

#endif
