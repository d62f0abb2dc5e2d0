#include "picture/image.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// Pixels for width x height, 4 bytes each and rows back to back, released by
// the last handle; zeroed when asked. Null when the size is not positive, too
// large to address, or the memory cannot be had.
std::shared_ptr<void> AllocatePixels(int width, int height, bool zeroed) {
  if (width <= 0 || height <= 0) return nullptr;
  const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (count > static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max()) / 4)
    return nullptr;
  void* pixels = zeroed ? std::calloc(count, 4) : std::malloc(count * 4);
  if (pixels == nullptr) return nullptr;
  return std::shared_ptr<void>(pixels, std::free);
}

ImageBuffer AllocateBuffer(int width, int height, bool zeroed) {
  std::shared_ptr<void> block = AllocatePixels(width, height, zeroed);
  auto* pixels = static_cast<std::uint32_t*>(block.get());
  return ImageBuffer::Adopt(std::move(block), pixels, width, height, std::ptrdiff_t{width} * 4);
}

}  // namespace

ImageView::ImageView(const std::uint32_t* pixels, int width, int height, std::ptrdiff_t stride) {
  if (pixels == nullptr || width <= 0 || height <= 0 || stride < std::ptrdiff_t{width} * 4) return;
  pixels_ = pixels;
  width_ = width;
  height_ = height;
  stride_ = stride;
}

Image ImageView::CopyArea(int x, int y, int width, int height) const {
  if (IsNull() || x < 0 || y < 0 || width > width_ - x || height > height_ - y) return {};
  // Every pixel is written below: no need to clear the memory first.
  ImageBuffer copy = ImageBuffer::AllocateUncleared(width, height);
  if (copy.IsNull()) return {};
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  for (int row = 0; row < height; ++row)
    std::memcpy(copy.MutableRow(row), Row(y + row) + x, rowBytes);
  return std::move(copy).Share();
}

Image ImageView::Copy() const { return CopyArea(0, 0, width_, height_); }

ImageBuffer ImageBuffer::Allocate(int width, int height) {
  return AllocateBuffer(width, height, /*zeroed=*/true);
}

ImageBuffer ImageBuffer::AllocateUncleared(int width, int height) {
  return AllocateBuffer(width, height, /*zeroed=*/false);
}

ImageBuffer ImageBuffer::Adopt(std::shared_ptr<void> owner, std::uint32_t* pixels, int width,
                               int height, std::ptrdiff_t stride) {
  ImageBuffer buffer;
  buffer.view_ = ImageView(pixels, width, height, stride);
  if (!buffer.view_.IsNull()) buffer.owner_ = std::move(owner);
  return buffer;
}

Image ImageBuffer::Share() && {
  Image image;
  image.owner_ = std::move(owner_);
  image.view_ = std::exchange(view_, ImageView());
  return image;
}
