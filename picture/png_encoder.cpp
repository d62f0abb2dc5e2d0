/*
 * Encodes a premultiplied frame as a PNG through libpng's simplified write API. StraightPixel
 * turns each pixel back to straight alpha in a tightly packed copy, so the frame's stride does not
 * matter. That copy is written once to learn the file size and once into a buffer of that size.
 */
#include "picture/png_encoder.h"

#include <png.h>

#include <cstddef>

std::uint32_t StraightPixel(std::uint32_t premultiplied) {
  const std::uint32_t alpha = premultiplied >> 24;
  // A fully transparent pixel becomes 0, whatever its channels hold.
  if (alpha == 0) return 0;
  if (alpha == 255) return premultiplied;
  // Rounded to the nearest: premultiplying again gives each channel back.
  auto channel = [&](int shift) {
    const std::uint32_t value = (premultiplied >> shift) & 0xFFu;
    // A value of 64 at alpha 128 gives (16320 + 64) / 128 = 128, and 128 * 128 / 255 rounds back
    // to 64. A channel above alpha would exceed 255 and is clamped.
    const std::uint32_t straight = (value * 255 + alpha / 2) / alpha;
    return (straight > 255 ? 255u : straight) << shift;
  };
  return alpha << 24 | channel(16) | channel(8) | channel(0);
}

std::vector<unsigned char> EncodePng(const ImageView& frame) {
  if (frame.IsNull() || frame.Width() <= 0 || frame.Height() <= 0) return {};
  const auto width = static_cast<std::size_t>(frame.Width());
  // B, G, R, A in memory: the native 0xAARRGGBB of a little-endian machine.
  std::vector<std::uint32_t> straight(width * static_cast<std::size_t>(frame.Height()));
  for (int y = 0; y < frame.Height(); ++y) {
    const std::uint32_t* row = frame.Row(y);
    std::uint32_t* out = straight.data() + width * static_cast<std::size_t>(y);
    for (std::size_t x = 0; x < width; ++x) out[x] = StraightPixel(row[x]);
  }

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(frame.Width());
  image.height = static_cast<png_uint_32>(frame.Height());
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  // The first call measures, the second writes.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, straight.data(), 0, nullptr) ||
      size == 0) {
    png_image_free(&image);
    return {};
  }
  std::vector<unsigned char> file(size);
  if (!png_image_write_to_memory(&image, file.data(), &size, 0, straight.data(), 0, nullptr)) {
    png_image_free(&image);
    return {};
  }
  // Keeps only the bytes the second call reports as written.
  file.resize(size);
  return file;
}
