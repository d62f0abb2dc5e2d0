#include "picture/gif_cursor.h"

#include <algorithm>
#include <utility>

GifCursor::GifCursor(std::shared_ptr<const GifStream> stream, std::int64_t keptFrameBytes)
    : stream_(std::move(stream)), canvas_(Image::Allocate(stream_->width, stream_->height)) {
  const auto count = static_cast<std::int64_t>(stream_->frames.size());
  const std::int64_t frameBytes = std::int64_t{stream_->width} * stream_->height * 4;
  if (count > 1 && frameBytes > 0 && frameBytes <= keptFrameBytes / count) {
    kept_.resize(stream_->frames.size());
  }
  Draw(0);
  if (!kept_.empty()) kept_[0] = canvas_;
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
    canvas_ = kept_[next];
    return;
  }
  if (next == 0) {
    canvas_ = Image::Allocate(stream_->width, stream_->height);  // a clear canvas
    saved_ = Image();
  } else {
    // Whoever holds the frame shown now (a painter, the kept frames) keeps it
    // as it is: the next frame is composed on a copy of it.
    if (canvas_.IsShared()) canvas_ = canvas_.Copy();
    Dispose(index_);
  }
  index_ = next;
  Draw(index_);
  if (!kept_.empty()) kept_[index_] = canvas_;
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
    saved_ = canvas_.CopyArea(area.left, area.top, area.width, area.height);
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
