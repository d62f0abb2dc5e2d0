// FillImageRows: the one place where the bitmap, icon and PNG decoders write
// pixels. It allocates the image, then hands each row's pixels to the decoder's
// row function exactly once, in the order the rows are stored, and gives up
// (a null image) as soon as a row cannot be made. Rows that the function leaves
// alone stay fully transparent.
#ifndef SHOW_VIEWER_PICTURE_ROW_FILLER_H
#define SHOW_VIEWER_PICTURE_ROW_FILLER_H

#include <cstdint>
#include <utility>

#include "picture/image.h"

// `fill(storedRow, pixels)` writes the `width` premultiplied pixels of the
// row stored in position `storedRow` (0 first) and returns false when the data
// cannot give it. With `bottomUp`, stored row 0 is the picture's last row.
template <typename FillRow>
Image FillImageRows(int width, int height, bool bottomUp, FillRow&& fill) {
  ImageBuffer image = ImageBuffer::Allocate(width, height);
  if (image.IsNull()) return {};
  for (int stored = 0; stored < height; ++stored) {
    std::uint32_t* pixels = image.MutableRow(bottomUp ? height - 1 - stored : stored);
    if (!fill(stored, pixels)) return {};
  }
  return std::move(image).Share();
}

#endif
