#include "app/picture/gif_cursor.h"

#include <algorithm>
#include <utility>

GifCursor::GifCursor(std::shared_ptr<const GifStream> stream, std::int64_t keptFrameBytes)
    : stream_(std::move(stream)),
      canvas_(stream_->width, stream_->height, QImage::Format_ARGB32_Premultiplied) {
  const auto count = static_cast<std::int64_t>(stream_->frames.size());
  const std::int64_t frameBytes = std::int64_t{stream_->width} * stream_->height * 4;
  if (count > 1 && frameBytes > 0 && frameBytes <= keptFrameBytes / count) {
    kept_.resize(stream_->frames.size());
  }
  canvas_.fill(Qt::transparent);
  Draw(0);
  if (!kept_.empty()) kept_[0] = canvas_;
}

int GifCursor::DelayMs() const { return stream_->frames[index_].delay_ms; }

void GifCursor::Advance() {
  const std::size_t count = stream_->frames.size();
  if (count < 2) return;
  const std::size_t next = (index_ + 1) % count;
  // The frames are composed in order from the first, so once the next one is
  // kept, every one after it is too: the canvas's disposal state is no longer
  // needed.
  if (!kept_.empty() && !kept_[next].isNull()) {
    index_ = next;
    canvas_ = kept_[next];
    return;
  }
  Dispose(index_);
  index_ = next;
  if (index_ == 0) canvas_.fill(Qt::transparent);
  Draw(index_);
  if (!kept_.empty()) kept_[index_] = canvas_;
}

void GifCursor::Draw(std::size_t index) {
  const GifFrame& frame = stream_->frames[index];
  const QRect area = QRect(frame.left, frame.top, frame.width, frame.height) & canvas_.rect();
  if (frame.disposal == 3) {
    saved_ = canvas_.copy(area);
    saved_rect_ = area;
  }
  // bits() detaches the canvas if a painter still holds a copy of the last frame.
  uchar* const bits = area.isEmpty() ? nullptr : canvas_.bits();
  if (bits == nullptr) return;
  const qsizetype stride = canvas_.bytesPerLine();
  const int first_x = area.left() - frame.left;
  const int end_x = first_x + area.width();
  QRgb colours[256];
  auto draw_row = [&](int y, const unsigned char* indices) {
    const int canvas_y = frame.top + y;
    if (canvas_y < area.top() || canvas_y > area.bottom()) return;
    QRgb* out = reinterpret_cast<QRgb*>(bits + stride * canvas_y) + frame.left;
    for (int x = first_x; x < end_x; ++x) {
      const QRgb c = colours[indices[x]];
      if (c != 0) out[x] = c;
    }
  };
  // The scan checked this image already; should it fail to decode even so,
  // the rows drawn so far stay, which is what a viewer shows of a broken image.
  ReadGifImage(*stream_, index, colours, draw_row);
}

void GifCursor::Dispose(std::size_t index) {
  const GifFrame& frame = stream_->frames[index];
  const QRect area = QRect(frame.left, frame.top, frame.width, frame.height) & canvas_.rect();
  if (area.isEmpty() || (frame.disposal != 2 && frame.disposal != 3)) return;
  uchar* const bits = canvas_.bits();
  if (bits == nullptr) return;
  const qsizetype stride = canvas_.bytesPerLine();
  if (frame.disposal == 2) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
      QRgb* row = reinterpret_cast<QRgb*>(bits + stride * y);
      std::fill(row + area.left(), row + area.left() + area.width(), QRgb{0});
    }
  } else if (frame.disposal == 3 && saved_rect_ == area && !saved_.isNull()) {
    for (int y = 0; y < area.height(); ++y)
      std::copy_n(reinterpret_cast<const QRgb*>(saved_.constScanLine(y)), area.width(),
                  reinterpret_cast<QRgb*>(bits + stride * (area.top() + y)) + area.left());
    saved_ = QImage();
  }
}
