#include "app/picture/still_picture.h"

#include <utility>

namespace {

class StillCursor final : public FrameCursor {
 public:
  explicit StillCursor(const QImage& image) : image_(image) {}
  const QImage& Current() const override { return image_; }
  int DelayMs() const override { return 0; }
  void Advance() override {}

 private:
  const QImage image_;  // a shallow copy; only ever read
};

class StillPicture final : public Picture {
 public:
  explicit StillPicture(QImage image) : image_(std::move(image)) {}
  QSize Size() const override { return image_.size(); }
  bool IsAnimated() const override { return false; }
  std::unique_ptr<FrameCursor> Frames() const override {
    return std::make_unique<StillCursor>(image_);
  }

 private:
  const QImage image_;
};

}  // namespace

std::unique_ptr<const Picture> MakeStillPicture(QImage image) {
  if (image.isNull()) return nullptr;
  if (image.format() != QImage::Format_ARGB32_Premultiplied)
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return nullptr;
  return std::make_unique<StillPicture>(std::move(image));
}
