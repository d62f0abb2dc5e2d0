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
  // round(c * alpha / 255), exact for all 8-bit c and alpha (255 keeps c, 0
  // gives 0), without branches so that loops over rows vectorise.
  auto times = [alpha](unsigned channel) {
    const unsigned t = channel * alpha + 128;
    return (t + (t >> 8)) >> 8;
  };
  return std::uint32_t{alpha} << 24 | times(red) << 16 | times(green) << 8 | times(blue);
}

// The same for a straight pixel 0xAARRGGBB, red and blue multiplied side by
// side in one 32-bit product (each 16-bit lane holds at most 65153).
constexpr std::uint32_t PremultipliedPixel(std::uint32_t straight) {
  const std::uint32_t alpha = straight >> 24;
  std::uint32_t redBlue = (straight & 0x00FF00FFu) * alpha + 0x00800080u;
  redBlue = ((redBlue + ((redBlue >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  std::uint32_t green = ((straight >> 8) & 0xFFu) * alpha + 0x80u;
  green = ((green + (green >> 8)) >> 8) & 0xFFu;
  return alpha << 24 | redBlue | green << 8;
}

#endif
