// The GIF's encoded bytes and what a single validating pass learnt about them:
// the logical screen and, for each image, where it starts and how it is shown.
// ReadGifImage decodes one image again from the bytes, row by row, so that a
// cursor needs no more than the encoded data and its canvases.
//
// ScanGif opens the data with giflib, checks the logical screen against the
// GIF pixel budget and decodes the images once, so that each image it lists is
// known to decode. It stops at the first image that is broken (truncated, LZW
// code size above 8, empty or beyond the budget) and keeps the images before
// it; it gives nullptr when not even the first image decodes. To keep the pass
// quick, only the first kMaxGifCheckedPixels of image area are decoded; later
// images are checked for complete data blocks only, and should one of them
// still fail to decode, a cursor shows the rows that did decode.
#ifndef SHOW_VIEWER_PICTURE_GIF_STREAM_H
#define SHOW_VIEWER_PICTURE_GIF_STREAM_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// What becomes of an image's area before the next image is drawn.
enum class GifDisposal {
  Keep,     // the image stays (disposal 0, 1, and any value the format does not define)
  Clear,    // the area becomes transparent (disposal 2)
  Restore,  // the area goes back to what it was before the image (disposal 3)
};

struct GifFrame {
  std::size_t offset = 0;  // of the image descriptor's ',' in the data
  int left = 0, top = 0, width = 0, height = 0;
  int delayMs = 50;
  int transparent = -1;  // colour index that leaves what lies below, or -1
  GifDisposal disposal = GifDisposal::Keep;
};

struct GifStream {
  std::vector<unsigned char> bytes;
  int width = 0, height = 0;  // the logical screen
  std::vector<GifFrame> frames;
};

std::shared_ptr<const GifStream> ScanGif(const unsigned char* data, std::size_t size);

// Decodes image `index` of `stream` and hands each row to `row` in picture
// order (interlaced images are put back in order) with the row number within
// the image and its colour indices. `colours` receives the image's colour table
// as opaque pixels (pixel.h); the transparent index and indices beyond the
// table are 0. Returns false if the image cannot be decoded; rows handed over
// stay valid.
using GifRowSink = std::function<void(int y, const unsigned char* indices)>;
bool ReadGifImage(const GifStream& stream, std::size_t index, std::uint32_t (&colours)[256],
                  const GifRowSink& row);

#endif
