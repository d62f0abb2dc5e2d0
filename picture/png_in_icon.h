// Decodes a PNG image that an icon or cursor directory holds (Windows Vista's
// large icons), through libpng. Only ico_decoder.h calls it: a PNG file on its
// own is not a recognised picture.
//
// Every PNG colour type and depth is taken: palettes and transparency chunks
// become alpha, 16-bit channels are scaled to 8 bits, grey becomes RGB. No
// gamma or colour-space correction is applied. The size in the header is
// checked against the pixel budget (budget.h) before any pixel memory is
// allocated; broken, truncated or oversized data gives a null image, and
// libpng's messages are not printed.
#ifndef SHOW_VIEWER_PICTURE_PNG_IN_ICON_H
#define SHOW_VIEWER_PICTURE_PNG_IN_ICON_H

#include <cstddef>

#include "picture/image.h"

// True when the data starts with PNG's 8-byte signature.
bool IsPng(const unsigned char* data, std::size_t size);

Image DecodePngInIcon(const unsigned char* data, std::size_t size);

#endif
