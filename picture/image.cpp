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

}  // namespace

Image Image::Allocate(int width, int height) {
  std::shared_ptr<void> block = AllocatePixels(width, height, /*zeroed=*/true);
  auto* pixels = static_cast<std::uint32_t*>(block.get());
  return Adopt(std::move(block), pixels, width, height, std::ptrdiff_t{width} * 4);
}

Image Image::Adopt(std::shared_ptr<void> owner, std::uint32_t* pixels, int width, int height,
                   std::ptrdiff_t stride) {
  const std::ptrdiff_t rowBytes = std::ptrdiff_t{width} * 4;
  if (pixels == nullptr || width <= 0 || height <= 0 || stride < rowBytes) return {};
  Image image;
  image.owner_ = std::move(owner);
  image.pixels_ = pixels;
  image.width_ = width;
  image.height_ = height;
  image.stride_ = stride;
  return image;
}

Image Image::CopyArea(int x, int y, int width, int height) const {
  if (IsNull() || x < 0 || y < 0 || width > width_ - x || height > height_ - y) return {};
  // Every pixel is written below: no need to clear the memory first.
  std::shared_ptr<void> block = AllocatePixels(width, height, /*zeroed=*/false);
  auto* pixels = static_cast<std::uint32_t*>(block.get());
  Image copy = Adopt(std::move(block), pixels, width, height, std::ptrdiff_t{width} * 4);
  if (copy.IsNull()) return {};
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  for (int row = 0; row < height; ++row)
    std::memcpy(copy.MutableRow(row), Row(y + row) + x, rowBytes);
  return copy;
}

bool Image::IsShared() const {
  if (!owner_) return false;
  // The count is read through a handle of its own, let go again before this
  // returns. Letting a handle go is an acquire-release step on the count (the
  // last one must see everything the others did before the pixels are freed),
  // and it reads the count as every handle let go before it left it: so what
  // other threads did before they let theirs go happens before anything the
  // caller does next. A bare use_count() is a relaxed read and orders nothing.
  const std::shared_ptr<void> probe = owner_;
  return probe.use_count() > 2;
}
