// The frame cursor of an animated GIF: it composes each image over the ones
// before it on a canvas of the logical screen's size, decoding each image from
// the encoded bytes as it moves on. When all the composed frames together fit
// in `keptFrameBytes`, it keeps each one as it is first composed and shows the
// kept frames on later passes, decoding nothing more; otherwise it decodes
// every image afresh on every pass and holds no decoded frames.
//
// The canvas starts fully transparent. Each image is drawn at its own place,
// clipped to the screen; its transparent colour and indices beyond its colour
// table leave what lies below unchanged. Before the next image, its disposal
// clears the image's area to transparent, restores the area as it was before
// the image, or keeps it. After the last image the cursor starts again from a
// clear canvas. A GIF of one image never changes.
//
// The cursor writes a canvas only while it holds the only handle to it: when
// a painter or a kept frame still holds the frame shown now, the next frame is
// composed on a copy, so every frame handed out stays as it was.
#ifndef SHOW_VIEWER_PICTURE_GIF_CURSOR_H
#define SHOW_VIEWER_PICTURE_GIF_CURSOR_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "picture/budget.h"
#include "picture/gif_stream.h"
#include "picture/image.h"
#include "picture/picture.h"

class GifCursor final : public FrameCursor {
 public:
  explicit GifCursor(std::shared_ptr<const GifStream> stream,
                     std::int64_t keptFrameBytes = kMaxGifKeptFrameBytes);

  const Image& Current() const override { return canvas_; }
  int DelayMs() const override;
  void Advance() override;

 private:
  // An image's area on the screen, clipped to it.
  struct Area {
    int left = 0, top = 0, width = 0, height = 0;
    bool IsEmpty() const { return width <= 0 || height <= 0; }
    bool operator==(const Area&) const = default;
  };

  Area AreaOf(const GifFrame& frame) const;
  void Draw(std::size_t index);
  void Dispose(std::size_t index);

  std::shared_ptr<const GifStream> stream_;
  std::size_t index_ = 0;
  Image canvas_;  // the frame shown now
  Image saved_;   // the area under the current image, for GifDisposal::Restore
  Area savedArea_;
  // One per image when the frames are kept: each is a handle to the canvas
  // it was composed on, which is never written again.
  std::vector<Image> kept_;
};

#endif
