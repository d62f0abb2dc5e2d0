// Decodes a Windows bitmap file (BMP): the 14-byte file header ("BM", the
// pixel data's offset), then the bitmap (DIB) that dib_header.h reads and
// dib_decoder.h decodes, with every rule stated there. Toolkit-free and the
// same on every platform.
//
// The palette follows the header and ends where the pixel data begins: a
// palette that the header asks to be longer than that is short (its missing
// entries are opaque black). A pixel offset of 0 is no offset: the pixels
// then follow the colour table that the header describes, as in an icon
// (DibPackedPixelOffset in dib_header.h); Chromium's reader and Pillow read
// such files the same way. Pixel data that starts
// before the palette's place or outside the file gives no picture, as does
// everything the DIB rules refuse. Truncated data gives no picture.
#ifndef SHOW_VIEWER_PICTURE_BMP_DECODER_H
#define SHOW_VIEWER_PICTURE_BMP_DECODER_H

#include <cstddef>

#include "picture/image.h"

Image DecodeBmp(const unsigned char* data, std::size_t size);

#endif
