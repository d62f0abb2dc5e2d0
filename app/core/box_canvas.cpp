#include "app/core/box_canvas.h"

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

void BoxCanvas::Reset(const Rect& visible, DisplayScale scale, std::uint32_t background) {
  area_ = visible.IsEmpty() ? Rect{} : visible;
  scale_ = scale;
  background_ = 0xFF000000u | background;  // the top byte made opaque
  sourceColumn_.resize(static_cast<std::size_t>(area_.Width()));
  for (int x = 0; x < area_.Width(); ++x) sourceColumn_[x] = scale_.Unscale(area_.left + x);
  // 0 is transparent black, which no composed pixel is: the next Compose
  // finds every pixel changed.
  pixels_.assign(static_cast<std::size_t>(area_.Width()) * static_cast<std::size_t>(area_.Height()),
                 0);
}

Rect BoxCanvas::Compose(ImageView frame) {
  const int width = area_.Width();
  // The box's left and top edges are at 0, so only a negative area edge
  // (which no caller gives) would map before the picture's first pixel.
  int framedColumns = 0;  // columns at the start of each row that show the picture
  if (!frame.IsNull()) {
    while (framedColumns < width && sourceColumn_[framedColumns] >= 0 &&
           sourceColumn_[framedColumns] < frame.Width())
      ++framedColumns;
  }
  Rect changed;
  for (int y = 0; y < area_.Height(); ++y) {
    const int sourceRow = scale_.Unscale(area_.top + y);
    const std::uint32_t* from =
        !frame.IsNull() && sourceRow >= 0 && sourceRow < frame.Height() ? frame.Row(sourceRow)
                                                                        : nullptr;
    const int columns = from ? framedColumns : 0;
    std::uint32_t* to = pixels_.data() + static_cast<std::size_t>(y) * width;
    int first = width;
    int last = -1;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t pixel =
          x < columns ? BlendOver(from[sourceColumn_[x]], background_) : background_;
      if (to[x] == pixel) continue;
      to[x] = pixel;
      first = std::min(first, x);
      last = x;
    }
    if (last >= 0) {
      changed = Unite(changed, Rect{area_.left + first, area_.top + y, area_.left + last + 1,
                                    area_.top + y + 1});
    }
  }
  return changed;
}

const std::uint32_t* BoxCanvas::Row(int y) const {
  return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(area_.Width());
}

std::uint32_t BoxCanvas::PixelAt(int x, int y) const {
  return Row(y - area_.top)[x - area_.left];
}
