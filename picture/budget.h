// Limits that every decoder applies before it allocates or decodes, so that a
// hostile or broken file costs little memory and time: it gives no picture.
#ifndef SHOW_VIEWER_PICTURE_BUDGET_H
#define SHOW_VIEWER_PICTURE_BUDGET_H

#include <cstdint>

// Largest picture (width times height) any decoder makes: 16 Mi pixels, 64 MiB
// as 32-bit pixels. A 12-megapixel photograph fits.
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{16} * 1024 * 1024;

// Most memory the JPEG library may take for its own buffers on top of the
// output picture. A progressive file keeps all its coefficients: 2 bytes per
// sample: 36 MB for 12 megapixels with 4:2:0 sampling, 72 MB with 4:4:4. With
// the largest output picture (64 MiB) the peak stays below 150 MB.
inline constexpr long kMaxJpegWorkBytes = 80L * 1000 * 1000;

// Most scans a progressive JPEG may have; real files have about ten.
inline constexpr int kMaxJpegScans = 256;

// Largest GIF logical screen and largest GIF image: 4 Mi pixels. A cursor holds
// the frame shown now and, while a painter still holds that one, a copy that
// it composes the next frame on. An animation whose frames are not kept (see
// kMaxGifKeptFrameBytes) decodes each image again on every pass, so decoding
// one must stay quick (about 25 ms).
inline constexpr std::int64_t kMaxGifPixels = std::int64_t{4} * 1024 * 1024;

// An animated GIF whose composed frames need at most this many bytes together
// (as 32-bit pixels of the logical screen) keeps them after the first pass, so
// that the passes after it decode nothing: 8 MiB holds 36 frames of 208 x 288.
// Longer or larger animations are composed afresh on every pass instead.
inline constexpr std::int64_t kMaxGifKeptFrameBytes = std::int64_t{8} * 1024 * 1024;

// Image area, summed over the frames, that the first pass over a GIF decodes
// to prove the frames sound (about 50 ms of work); the frames after that are
// checked only for complete data blocks, which costs next to nothing.
inline constexpr std::int64_t kMaxGifCheckedPixels = std::int64_t{8} * 1024 * 1024;

inline bool WithinPixelBudget(std::int64_t width, std::int64_t height,
                              std::int64_t budget = kMaxPicturePixels) {
  return width > 0 && height > 0 && width <= budget && height <= budget &&
         width * height <= budget;
}

#endif
