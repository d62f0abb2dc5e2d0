// Decodes the pixels of a device-independent bitmap (DIB) whose header
// ReadDibHeader has read (dib_header.h): for BMP files (bmp_decoder.h) and for
// the bitmaps inside icons and cursors (ico_decoder.h), the same code on every
// platform.
//
// The rules it keeps:
// - Palettes: entry i is the colour of index i; the fourth byte of an entry is
//   not alpha, palette colours are opaque. A palette may be shorter than the
//   pixel depth allows: an index beyond the palette's entries is opaque black.
// - Direct colour: each mask's channel is scaled to 8 bits as
//   round(value * 255 / largest value), so that a full 5-bit channel is 255.
//   A zero colour mask gives 0 in that channel.
// - Alpha comes only from an alpha mask: a V3 to V5 header's with
//   BI_BITFIELDS, the one that BI_ALPHABITFIELDS adds, or the top byte of an
//   icon's 32-bit pixels without masks (dib_header.h says why a BMP file's
//   32-bit pixels without masks are opaque). Alpha that is 0 in every pixel
//   means no alpha: the picture is opaque, or an icon uses its AND mask
//   instead.
// - Icons: without usable alpha the AND mask (1 bit per pixel, rows in the
//   same order as the colour rows) makes pixels whose bit is 1 fully
//   transparent, whatever their colour.
// - Uncompressed data must hold every row (the last row's padding excepted),
//   and an icon's mask every mask row when it is used: truncated data gives no
//   picture.
// - RLE8 and RLE4: a run that goes past the end of its row is cut at the
//   row's end and decoding goes on, as Chromium's reader and Pillow do: real
//   files have such runs, and those readers and ImageMagick (which carries
//   the surplus into the next row) show them and the rest of the picture. An
//   absolute block that goes past the end of its row is cut the same way, its
//   bytes all passed over so that the codes after it are read where they are
//   (ImageMagick and Pillow carry its surplus into the next row, Chromium's
//   reader refuses the picture). A delta that moves past the right edge gives
//   no picture. Pixels that a delta skips, or that an end-of-line or
//   end-of-bitmap code leaves out, are fully transparent. A delta that moves
//   below the last row ends the picture like end-of-bitmap. Once the last row
//   is complete nothing more is read. Data that ends before the code that
//   closes the row in progress (an end-of-line, end-of-bitmap or delta) is
//   truncated: no picture. In RLE4 an odd pixel count ends on a high nibble.
// - A size beyond the pixel budget (budget.h) gives no picture before any
//   pixel memory is allocated; nothing is ever read outside the given spans.
#ifndef SHOW_VIEWER_PICTURE_DIB_DECODER_H
#define SHOW_VIEWER_PICTURE_DIB_DECODER_H

#include <cstddef>

#include "picture/dib_header.h"
#include "picture/image.h"

struct DibParts {
  DibHeader header;  // its height is that of the colour image (half an icon's stored height)
  // The palette's bytes that the data holds; entries it does not hold
  // completely count as missing.
  const unsigned char* palette = nullptr;
  std::size_t paletteBytes = 0;
  const unsigned char* pixels = nullptr;  // the first stored row or the RLE stream
  std::size_t pixelBytes = 0;
  bool icon = false;  // an icon's bitmap, with its AND mask after the colour rows
  const unsigned char* mask = nullptr;
  std::size_t maskBytes = 0;
};

Image DecodeDib(const DibParts& parts);

#endif
