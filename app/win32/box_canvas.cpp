#include "app/win32/box_canvas.h"

#include <algorithm>
#include <cstddef>

#include "picture/pixel.h"

std::uint32_t BlendOver(std::uint32_t premultiplied, std::uint32_t background) {
  const unsigned alpha = PixelAlpha(premultiplied);
  if (alpha == 0xFF) return premultiplied;
  const unsigned rest = 0xFF - alpha;
  // A channel above its alpha is not premultiplied data; the sum is capped so
  // that it cannot spill into the next channel.
  const auto over = [rest](unsigned source, unsigned back) {
    return std::min(source + (back * rest + 127) / 255, 0xFFu);
  };
  return OpaquePixel(over(PixelRed(premultiplied), PixelRed(background)),
                     over(PixelGreen(premultiplied), PixelGreen(background)),
                     over(PixelBlue(premultiplied), PixelBlue(background)));
}

void BoxCanvas::Resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  // 0 is transparent black, which no composed pixel is: the next Compose
  // finds every pixel changed.
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
}

RECT BoxCanvas::Compose(const Image* frame, std::uint32_t background) {
  const std::uint32_t face = 0xFF000000u | background;  // the top byte made opaque
  const bool hasFrame = frame && !frame->IsNull();
  const int frameWidth = hasFrame ? std::min(frame->Width(), width_) : 0;
  const int frameHeight = hasFrame ? std::min(frame->Height(), height_) : 0;
  RECT changed{width_, height_, 0, 0};
  for (int y = 0; y < height_; ++y) {
    const std::uint32_t* from = y < frameHeight ? frame->Row(y) : nullptr;
    std::uint32_t* to = pixels_.data() + static_cast<std::size_t>(y) * width_;
    int first = width_;
    int last = -1;
    for (int x = 0; x < width_; ++x) {
      const std::uint32_t pixel = from && x < frameWidth ? BlendOver(from[x], face) : face;
      if (to[x] == pixel) continue;
      to[x] = pixel;
      first = std::min(first, x);
      last = x;
    }
    if (last < 0) continue;
    changed.left = std::min<LONG>(changed.left, first);
    changed.right = std::max<LONG>(changed.right, last + 1);
    changed.top = std::min<LONG>(changed.top, y);
    changed.bottom = y + 1;
  }
  if (changed.right <= changed.left) return RECT{0, 0, 0, 0};
  return changed;
}

void BoxCanvas::Draw(HDC dc, const RECT& area) const {
  const LONG left = std::max<LONG>(area.left, 0);
  const LONG top = std::max<LONG>(area.top, 0);
  const LONG right = std::min<LONG>(area.right, width_);
  const LONG bottom = std::min<LONG>(area.bottom, height_);
  if (!dc || left >= right || top >= bottom) return;
  // The DIB handed over is the canvas's rows `top` to `bottom`, top-down, so
  // that its origin is the area's top row whichever way GDI counts rows.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width_;
  info.bmiHeader.biHeight = -(bottom - top);  // negative: rows top to bottom
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const std::uint32_t* rows = pixels_.data() + static_cast<std::size_t>(top) * width_;
  SetDIBitsToDevice(dc, left, top, static_cast<DWORD>(right - left),
                    static_cast<DWORD>(bottom - top), left, 0, 0, static_cast<UINT>(bottom - top),
                    rows, &info, DIB_RGB_COLORS);
}

std::uint32_t BoxCanvas::PixelAt(int x, int y) const {
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}
