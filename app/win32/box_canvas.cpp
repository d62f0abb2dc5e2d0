#include "app/win32/box_canvas.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

std::uint32_t Channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFFu; }

}  // namespace

std::uint32_t BlendOver(std::uint32_t premultiplied, std::uint32_t background) {
  const std::uint32_t alpha = premultiplied >> 24;
  if (alpha == 0xFF) return premultiplied;
  const std::uint32_t rest = 0xFF - alpha;
  std::uint32_t out = kOpaque;
  for (int shift : {16, 8, 0}) {
    // A channel above its alpha is not premultiplied data; the sum is capped
    // so that it cannot spill into the next channel.
    const std::uint32_t value =
        Channel(premultiplied, shift) + (Channel(background, shift) * rest + 127) / 255;
    out |= std::min<std::uint32_t>(value, 0xFF) << shift;
  }
  return out;
}

void BoxCanvas::Resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
}

void BoxCanvas::Compose(const Image* frame, std::uint32_t background) {
  const std::uint32_t face = kOpaque | (background & 0xFFFFFFu);
  std::fill(pixels_.begin(), pixels_.end(), face);
  if (!frame || frame->IsNull()) return;
  const int width = std::min(frame->Width(), width_);
  const int height = std::min(frame->Height(), height_);
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* from = frame->Row(y);
    std::uint32_t* to = pixels_.data() + static_cast<std::size_t>(y) * width_;
    for (int x = 0; x < width; ++x) to[x] = BlendOver(from[x], face);
  }
}

void BoxCanvas::Draw(HDC dc) const {
  if (!dc || pixels_.empty()) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width_;
  info.bmiHeader.biHeight = -height_;  // negative: rows top to bottom
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width_), static_cast<DWORD>(height_), 0, 0, 0,
                    static_cast<UINT>(height_), pixels_.data(), &info, DIB_RGB_COLORS);
}

std::uint32_t BoxCanvas::PixelAt(int x, int y) const {
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}
