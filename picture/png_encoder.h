// Encodes a frame of the picture core (premultiplied ARGB) as a PNG file in
// memory, 8 bits per channel with straight alpha, as the "PNG" clipboard
// format of Windows carries it; with libpng, on every platform. Premultiplying the PNG's pixels
// again gives the frame's pixels exactly.
#ifndef SHOW_VIEWER_PICTURE_PNG_ENCODER_H
#define SHOW_VIEWER_PICTURE_PNG_ENCODER_H

#include <cstdint>
#include <vector>

#include "picture/image.h"

// The frame's straight-alpha colour, 0xAARRGGBB, for one premultiplied pixel.
std::uint32_t StraightPixel(std::uint32_t premultiplied);

// The PNG file; empty when the frame is null or the memory cannot be had.
std::vector<unsigned char> EncodePng(const ImageView& frame);

#endif
