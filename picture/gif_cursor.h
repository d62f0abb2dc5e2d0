// The frame cursor of an animated GIF: it composes each image over the ones
// before it on a canvas of the logical screen's size, decoding each image from
// the encoded bytes as it moves on. When all the composed frames together fit
// in `keptFrameBytes`, it keeps each one as it is first composed and shows the
// kept frames on later passes, decoding nothing more; otherwise it decodes
// every image afresh on every pass and holds no decoded frames.
//
// The canvas is Format_ARGB32_Premultiplied and starts fully transparent. Each
// image is drawn at its own place, clipped to the screen; its transparent
// colour and indices beyond its colour table leave what lies below unchanged.
// Before the next image, disposal 2 clears the image's area to transparent and
// disposal 3 restores the area as it was before the image; 0, 1 and anything
// else keep it. After the last image the cursor starts again from a clear
// canvas. A GIF of one image never changes.
#ifndef SHOW_VIEWER_APP_PICTURE_GIF_CURSOR_H
#define SHOW_VIEWER_APP_PICTURE_GIF_CURSOR_H

#include <QImage>
#include <QRect>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/picture/budget.h"
#include "app/picture/gif_stream.h"
#include "app/picture/picture.h"

class GifCursor final : public FrameCursor {
 public:
  explicit GifCursor(std::shared_ptr<const GifStream> stream,
                     std::int64_t keptFrameBytes = kMaxGifKeptFrameBytes);

  const QImage& Current() const override { return canvas_; }
  int DelayMs() const override;
  void Advance() override;

 private:
  void Draw(std::size_t index);
  void Dispose(std::size_t index);

  std::shared_ptr<const GifStream> stream_;
  std::size_t index_ = 0;
  QImage canvas_;
  QImage saved_;  // the area under the current image, for disposal 3
  QRect saved_rect_;
  // One per image when the frames are kept: each shares its pixels with the
  // canvas it was copied from, and drawing on the canvas detaches from it.
  std::vector<QImage> kept_;
};

#endif
