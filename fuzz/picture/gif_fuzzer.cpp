// The GIF scan and the frame cursor on any bytes: every accepted file is
// walked through all its frames twice, which wraps around once, by a cursor
// that keeps its composed frames and by one that composes every frame afresh;
// the two must show the same frames.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "picture/gif_cursor.h"
#include "picture/gif_stream.h"

namespace {

bool SamePixels(ImageView a, ImageView b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  const std::size_t rowBytes = static_cast<std::size_t>(a.Width()) * 4;
  for (int y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.Row(y), b.Row(y), rowBytes) != 0) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::shared_ptr<const GifStream> stream = ScanGif(data, size);
  if (!stream) return 0;
  GifCursor kept(stream);
  GifCursor afresh(stream, /*keptFrameBytes=*/0);
  const std::size_t steps = stream->frames.size() * 2;
  for (std::size_t i = 0; i < steps; ++i) {
    const ImageView frame = kept.Current();
    if (frame.Width() != stream->width || frame.Height() != stream->height) __builtin_trap();
    if (kept.DelayMs() <= 0) __builtin_trap();
    if (!SamePixels(frame, afresh.Current())) __builtin_trap();
    kept.Advance();
    afresh.Advance();
  }
  return 0;
}
