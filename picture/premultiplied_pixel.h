// PremultipliedPixel: a colour with straight (not premultiplied) alpha as the
// Image pixel that shows it (pixel.h): each colour channel times alpha / 255,
// rounded to the nearest integer.
#ifndef SHOW_VIEWER_PICTURE_PREMULTIPLIED_PIXEL_H
#define SHOW_VIEWER_PICTURE_PREMULTIPLIED_PIXEL_H

#include <cstdint>

#include "picture/pixel.h"

// Each channel 0 to 255.
constexpr std::uint32_t PremultipliedPixel(unsigned alpha, unsigned red, unsigned green,
                                           unsigned blue) {
  if (alpha == 255) return OpaquePixel(red, green, blue);
  if (alpha == 0) return 0;
  // round(c * alpha / 255), exact for all 8-bit c and alpha.
  auto times = [alpha](unsigned channel) {
    const unsigned t = channel * alpha + 128;
    return (t + (t >> 8)) >> 8;
  };
  return std::uint32_t{alpha} << 24 | times(red) << 16 | times(green) << 8 | times(blue);
}

#endif
