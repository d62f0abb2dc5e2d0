// Reads the header of a device-independent bitmap (DIB), the picture that BMP
// files and icons hold, in every version that exists: the OS/2 1.x core header
// (12 bytes), OS/2 2.x headers (16 to 64 bytes), and Windows' BITMAPINFOHEADER
// (40) and its V2 (52), V3 (56), V4 (108) and V5 (124) successors.
//
// It accepts 1, 2, 4, 8, 16, 24 and 32 bits per pixel, uncompressed or with
// the compression each depth allows: RLE8 for 8 bits, RLE4 for 4 bits, and
// colour masks (BI_BITFIELDS, BI_ALPHABITFIELDS) for 16 and 32 bits. It refuses
// anything else: JPEG or PNG inside a bitmap, OS/2's Huffman and RLE24
// compression, a top-down bitmap with RLE compression, a plane count other
// than 1, a width below 1, a height of 0 or INT_MIN, an unknown header size,
// and a header or masks that run past the data. The picture's size is for the
// caller to check against the pixel budget.
//
// Where the format's documents leave a case open, real files decide:
// - 32 bits per pixel without masks (BI_RGB), in every header version: blue,
//   green and red bytes and a fourth byte that is not read; the picture is
//   opaque. Windows' own drawing (GDI) and Pillow show them so in every
//   header version, ImageMagick in V4 and V5 headers, and Chromium's reader in
//   headers without an alpha mask, whose notes say that bitmaps with leftovers
//   in that byte (neither 0 nor 255) that are meant opaque outnumber those
//   that mean it as alpha. The masks that V2 to V5 headers carry count only
//   with BI_BITFIELDS or BI_ALPHABITFIELDS, as Windows documents them; with
//   BI_RGB they are ignored. Icons are the exception: there the fourth byte is
//   alpha (ico_decoder.h).
// - A colour mask that reaches past the pixel's bits is trimmed to them, as
//   Chromium's reader does, whose notes name V4 and V5 headers with alpha
//   bits that their pixels do not have. What is left must be one run of set bits, or
//   nothing: a mask left empty is no channel (0 in that colour, no alpha), as
//   in Chromium's reader, while a mask with gaps is refused, as Chromium's
//   reader refuses it, since its values have no order to scale.
// - Where nothing else says where the pixels start (an icon's image, a BMP
//   file whose pixel offset is 0), they follow the colour table, laid out as
//   Windows lays out a bitmap in memory: as many entries as the colour count
//   says, 2^bits when it is 0 for up to 8 bits (DibPackedPixelOffset). Qt,
//   ImageMagick and Pillow read indexed icons so; a count between 2^bits and
//   256 thus puts the pixels after entries that no index reaches, where
//   Chromium's reader alone reads only 2^bits entries. For direct colour a
//   count that is not 0 is passed over as Windows and ImageMagick do (Qt,
//   Pillow and Chromium's reader read the pixels right after the header and
//   masks). A count above 256 describes no colour table that a bitmap can
//   have (Qt refuses such indexed icons too): no picture.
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
  // The channels of a 16- or 32-bit pixel: the header's masks trimmed to the
  // pixel's bits for Bitfields, the fixed layouts otherwise (5-5-5 in 16 bits;
  // 8-8-8 in 32 bits, the top byte unread). An alpha mask of 0: no alpha.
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

// Where the pixels start when they follow the colour table at once, counted
// from the header's first byte: after paletteEntries entries. No value when
// the header asks for more than 256 entries.
std::optional<std::uint64_t> DibPackedPixelOffset(const DibHeader& header);

#endif
