// Decodes a JPEG (baseline or progressive; grey, YCbCr, RGB, CMYK or YCCK) with
// libjpeg from memory into an opaque image.
//
// Corrupt, truncated or oversized data (beyond the pixel budget, too many
// progressive scans, too much working memory) gives a null image; a fatal
// library error returns here instead of ending the process.
#ifndef SHOW_VIEWER_PICTURE_JPEG_DECODER_H
#define SHOW_VIEWER_PICTURE_JPEG_DECODER_H

#include <cstddef>

#include "picture/image.h"

Image DecodeJpeg(const unsigned char* data, std::size_t size);

#endif
