// What a BMP, ICO or CUR file declares about the picture that a decoder makes
// of it (for an icon or cursor: of its first image, the one decoded), read
// from the headers alone. The budgets are checked on this before the data
// reaches the platform's decoder, because that decoder allocates for the
// declared size as soon as it opens the image, before anyone can ask it.
//
// Reads bytes only: no platform headers, no allocation. Data that is cut
// short, or headers that make no sense, declare nothing.
#ifndef SHOW_VIEWER_PICTURE_WIC_DECLARED_FRAME_H
#define SHOW_VIEWER_PICTURE_WIC_DECLARED_FRAME_H

#include <cstddef>
#include <cstdint>
#include <optional>

#include "picture/platform_decoder.h"

struct DeclaredFrame {
  std::int64_t width = 0;
  std::int64_t height = 0;  // of the picture: an icon's bitmap header counts its mask too
  int bitsPerPixel = 0;     // as stored: the bitmap's bit count, or a PNG image's
};

std::optional<DeclaredFrame> ReadDeclaredFrame(const unsigned char* data, std::size_t size,
                                               PlatformPictureFormat format);

// True when the frame is within the pixel budget and the largest buffer a
// decoder makes for it (rows of stored pixels, or of 32-bit pixels when those
// are wider, times the height) is within kMaxPlatformReaderMiB.
bool WithinReaderBudget(const DeclaredFrame& frame);

#endif
