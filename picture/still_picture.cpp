/*
 * Wraps one decoded image as a non-animated, single-frame Picture: StillPicture keeps the image,
 * and each Frames() call makes a StillCursor holding another handle to the same pixels, whose
 * Current() never changes and whose Advance() does nothing.
 */
#include "picture/still_picture.h"

#include <utility>

namespace {

class StillCursor final : public FrameCursor {
 public:
  explicit StillCursor(const Image& image) : image_(image) {}
  ImageView Current() const override { return image_; }
  int DelayMs() const override { return 0; }
  void Advance() override {}

 private:
  const Image image_;  // a handle to the picture's pixels; only ever read
};

class StillPicture final : public Picture {
 public:
  explicit StillPicture(Image image) : image_(std::move(image)) {}
  PictureSize Size() const override { return {image_.Width(), image_.Height()}; }
  bool IsAnimated() const override { return false; }
  int FrameCount() const override { return 1; }
  std::unique_ptr<FrameCursor> Frames() const override {
    return std::make_unique<StillCursor>(image_);
  }

 private:
  const Image image_;
};

}  // namespace

std::unique_ptr<const Picture> MakeStillPicture(Image image) {
  // Refusing a null image here means StillPicture never holds one.
  if (image.IsNull()) return nullptr;
  return std::make_unique<StillPicture>(std::move(image));
}
