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
// The canvas is the cursor's own buffer; Current() lends it (or a kept frame)
// until the next Advance, which then writes it again.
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

  ImageView Current() const override { return shown_; }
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
  // Points shown_ at the frame just composed, keeping a copy when frames are kept.
  void Shown();

  std::shared_ptr<const GifStream> stream_;
  std::size_t index_ = 0;
  ImageBuffer canvas_;  // where frames are composed; let go once every frame is kept
  Image saved_;         // the area under the current image, for GifDisposal::Restore
  Area savedArea_;
  // One per image when the frames are kept: a copy of each as it was first
  // composed.
  std::vector<Image> kept_;
  ImageView shown_;  // the canvas, or a kept frame
};

#endif
