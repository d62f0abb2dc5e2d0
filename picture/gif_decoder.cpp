/*
 * Wraps a scanned GIF as a Picture. ScanGif validates the data once, and the resulting stream is
 * shared by the picture and every cursor it hands out.
 */
#include "picture/gif_decoder.h"

#include <utility>

#include "picture/gif_cursor.h"
#include "picture/gif_stream.h"

namespace {

class GifPicture final : public Picture {
 public:
  explicit GifPicture(std::shared_ptr<const GifStream> stream) : stream_(std::move(stream)) {}
  PictureSize Size() const override { return {stream_->width, stream_->height}; }
  bool IsAnimated() const override { return stream_->frames.size() > 1; }
  int FrameCount() const override { return static_cast<int>(stream_->frames.size()); }
  std::unique_ptr<FrameCursor> Frames() const override {
    // Each call gives a fresh cursor that starts at the first frame.
    return std::make_unique<GifCursor>(stream_);
  }

 private:
  std::shared_ptr<const GifStream> stream_;
};

}  // namespace

std::unique_ptr<const Picture> DecodeGif(const unsigned char* data, std::size_t size) {
  std::shared_ptr<const GifStream> stream = ScanGif(data, size);
  if (!stream) return nullptr;
  return std::make_unique<GifPicture>(std::move(stream));
}
