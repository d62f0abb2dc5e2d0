// Decodes Windows icons (ICO) and cursors (CUR), which share one layout: a
// directory of images, each a bitmap (DIB) followed by its AND mask, or a PNG
// file. A cursor decodes exactly as an icon; its hot spot is not used.
//
// The picture is the directory's FIRST image, as the picture box has always
// shown; the other entries are not read. The image's own header gives its
// size (the directory's width and height are not used). The image starts at
// the entry's offset, which must lie within the file and after the entry
// itself, and may run to the file's end: the entry's byte count is not a
// limit. Real cursors declare fewer bytes than their image holds, and Qt,
// ImageMagick and Chromium's reader all read the bitmap that lies in the file
// (Chromium's reader a PNG image too); what the image needs beyond the file's
// end is missing data.
//
// A bitmap image is decoded as dib_decoder.h says for icons: its stored height
// covers the colour rows and the mask rows, so the picture has half of it; the
// palette and the pixels follow the header at once, in the layout of
// DibPackedPixelOffset (dib_header.h), where a colour count up to 256 is the
// palette's length; 1 to 24 bits per pixel are cut out by the AND mask, 32
// bits by their alpha channel, or by the AND mask when alpha is 0 everywhere.
// The fourth byte of 32-bit pixels without masks is alpha here, unlike in a
// BMP file: that is what 32-bit icons are made of since Windows XP, and every
// reader takes it so. A mask that is needed and lies beyond the file, RLE
// compression, a colour count above 256, or a colour table that runs past the
// file gives no picture. A PNG image is decoded by libpng (png_in_icon.h).
#ifndef SHOW_VIEWER_PICTURE_ICO_DECODER_H
#define SHOW_VIEWER_PICTURE_ICO_DECODER_H

#include <cstddef>

#include "picture/image.h"

Image DecodeIco(const unsigned char* data, std::size_t size);

#endif
