#include "picture/gif_cursor.h"

#include <algorithm>
#include <utility>

GifCursor::GifCursor(std::shared_ptr<const GifStream> stream, std::int64_t keptFrameBytes)
    : stream_(std::move(stream)),
      canvas_(ImageBuffer::Allocate(stream_->width, stream_->height)) {
  const auto count = static_cast<std::int64_t>(stream_->frames.size());
  const std::int64_t frameBytes = std::int64_t{stream_->width} * stream_->height * 4;
  if (count > 1 && frameBytes > 0 && frameBytes <= keptFrameBytes / count) {
    kept_.resize(stream_->frames.size());
  }
  Draw(0);
  Shown();
}

int GifCursor::DelayMs() const { return stream_->frames[index_].delayMs; }

void GifCursor::Advance() {
  const std::size_t count = stream_->frames.size();
  if (count < 2) return;
  const std::size_t next = (index_ + 1) % count;
  // The frames are composed in order from the first, so once the next one is
  // kept, every one after it is too: the canvas's disposal state is no longer
  // needed.
  if (!kept_.empty() && !kept_[next].IsNull()) {
    index_ = next;
    shown_ = kept_[next].View();
    return;
  }
  if (next == 0) {
    canvas_ = ImageBuffer::Allocate(stream_->width, stream_->height);  // a clear canvas
    saved_ = Image();
  } else {
    Dispose(index_);
  }
  index_ = next;
  Draw(index_);
  Shown();
}

void GifCursor::Shown() {
  if (kept_.empty()) {
    shown_ = canvas_.View();
    return;
  }
  kept_[index_] = canvas_.View().Copy();
  if (kept_[index_].IsNull()) {  // no memory for the copy: this frame is composed again next time
    shown_ = canvas_.View();
    return;
  }
  shown_ = kept_[index_].View();
  // After the last image every frame is kept, and the canvas is never
  // composed on again.
  if (index_ + 1 == kept_.size() &&
      std::none_of(kept_.begin(), kept_.end(), [](const Image& frame) { return frame.IsNull(); })) {
    canvas_ = ImageBuffer();
    saved_ = Image();
  }
}

GifCursor::Area GifCursor::AreaOf(const GifFrame& frame) const {
  Area area;
  area.left = std::max(frame.left, 0);
  area.top = std::max(frame.top, 0);
  area.width = std::min(frame.left + frame.width, canvas_.Width()) - area.left;
  area.height = std::min(frame.top + frame.height, canvas_.Height()) - area.top;
  return area;
}

void GifCursor::Draw(std::size_t index) {
  const GifFrame& frame = stream_->frames[index];
  const Area area = AreaOf(frame);
  if (area.IsEmpty()) return;
  if (frame.disposal == GifDisposal::Restore) {
    saved_ = canvas_.View().CopyArea(area.left, area.top, area.width, area.height);
    savedArea_ = area;
  }
  const int firstX = area.left - frame.left;
  const int endX = firstX + area.width;
  std::uint32_t colours[256];
  auto drawRow = [&](int y, const unsigned char* indices) {
    const int canvasY = frame.top + y;
    if (canvasY < area.top || canvasY >= area.top + area.height) return;
    std::uint32_t* out = canvas_.MutableRow(canvasY) + frame.left;
    for (int x = firstX; x < endX; ++x) {
      const std::uint32_t colour = colours[indices[x]];
      if (colour != 0) out[x] = colour;
    }
  };
  // The scan checked this image already; should it fail to decode even so,
  // the rows drawn so far stay, which is what a viewer shows of a broken image.
  ReadGifImage(*stream_, index, colours, drawRow);
}

void GifCursor::Dispose(std::size_t index) {
  const GifFrame& frame = stream_->frames[index];
  const Area area = AreaOf(frame);
  if (area.IsEmpty()) return;
  switch (frame.disposal) {
    case GifDisposal::Keep:
      break;
    case GifDisposal::Clear:
      for (int y = area.top; y < area.top + area.height; ++y) {
        std::uint32_t* row = canvas_.MutableRow(y) + area.left;
        std::fill(row, row + area.width, std::uint32_t{0});
      }
      break;
    case GifDisposal::Restore:
      if (savedArea_ == area && !saved_.IsNull()) {
        for (int y = 0; y < area.height; ++y)
          std::copy_n(saved_.Row(y), area.width, canvas_.MutableRow(area.top + y) + area.left);
      }
      saved_ = Image();
      break;
  }
}
