// The PNG encoder's straight alpha: premultiplying each pixel again gives the
// frame's pixel exactly, for every alpha and channel value.
#include "picture/png_encoder.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "picture/premultiplied_pixel.h"

namespace {

TEST(PngEncoderTest, StraightPixelsPremultiplyBackToTheFrameExactly) {
  for (unsigned alpha = 0; alpha < 256; ++alpha) {
    for (unsigned c = 0; c <= alpha; ++c) {
      const std::uint32_t pixel = alpha << 24 | c << 16 | (alpha - c) << 8 | c / 2;
      ASSERT_EQ(PremultipliedPixel(StraightPixel(pixel)), pixel) << alpha << " " << c;
    }
  }
}

}  // namespace
