// Decodes run-length encoded PCX pictures of our own accord (no library reads
// PCX): 8 bits per pixel with the 256-colour palette at the end of the file
// (marker 0x0C, 769 bytes from the end), 8 bits in 3 planes (true colour), and
// 1 bit per pixel in one plane.
//
// A 1-bit picture is black and white: 0 is black and 1 is white. Its header
// says version 3, which means "no palette", so the 16-colour header palette is
// not read (it is unset in such files).
//
// A run may cross the end of a scan line; it carries on in the next line, as
// the encoders that write such runs mean it. A run beyond the last line is
// ignored. Data that ends before the last line, a missing palette, a width
// that does not fit the bytes per line, or a size beyond the pixel budget gives
// a null image.
#ifndef SHOW_VIEWER_PICTURE_PCX_DECODER_H
#define SHOW_VIEWER_PICTURE_PCX_DECODER_H

#include <cstddef>

#include "picture/image.h"

Image DecodePcx(const unsigned char* data, std::size_t size);

#endif
