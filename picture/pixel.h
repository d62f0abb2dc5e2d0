// The pixel values of an Image: premultiplied ARGB in a native std::uint32_t,
// 0xAARRGGBB. Opaque colours are what the decoders write; the channels are for
// reading pixels back.
#ifndef SHOW_VIEWER_PICTURE_PIXEL_H
#define SHOW_VIEWER_PICTURE_PIXEL_H

#include <cstdint>

// An opaque colour; each channel 0 to 255.
constexpr std::uint32_t OpaquePixel(unsigned red, unsigned green, unsigned blue) {
  return 0xFF000000u | (red & 0xFFu) << 16 | (green & 0xFFu) << 8 | (blue & 0xFFu);
}

constexpr unsigned PixelAlpha(std::uint32_t pixel) { return pixel >> 24; }
constexpr unsigned PixelRed(std::uint32_t pixel) { return (pixel >> 16) & 0xFFu; }
constexpr unsigned PixelGreen(std::uint32_t pixel) { return (pixel >> 8) & 0xFFu; }
constexpr unsigned PixelBlue(std::uint32_t pixel) { return pixel & 0xFFu; }

#endif
