// Decodes Windows icons (ICO) and cursors (CUR), which share one layout: a
// directory of images, each a bitmap (DIB) followed by its AND mask, or a PNG
// file. A cursor decodes exactly as an icon; its hot spot is not used.
//
// The picture is the directory's FIRST image, as the picture box has always
// shown; the other entries are not read. The image's own header gives its
// size (the directory's width and height are not used). Its bytes, the entry's
// offset and byte count, must lie within the file, or there is no picture.
//
// A bitmap image is decoded as dib_decoder.h says for icons: its stored height
// covers the colour rows and the mask rows, so the picture has half of it; the
// palette and the pixels follow the header at once; 1 to 24 bits per pixel are
// cut out by the AND mask, 32 bits by their alpha channel, or by the AND mask
// when alpha is 0 everywhere. A mask that is needed and lies beyond the image's
// bytes, RLE compression, a palette longer than 256 entries, or a colour table
// that runs past the image's bytes gives no picture. A PNG image is decoded by
// libpng (png_in_icon.h).
#ifndef SHOW_VIEWER_PICTURE_ICO_DECODER_H
#define SHOW_VIEWER_PICTURE_ICO_DECODER_H

#include <cstddef>

#include "picture/image.h"

Image DecodeIco(const unsigned char* data, std::size_t size);

#endif
