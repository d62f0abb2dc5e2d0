// DecodePicture on any bytes: recognition, then the one decoder, then a few
// steps of the cursor.
#include <cstddef>
#include <cstdint>

#include "picture/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::unique_ptr<const Picture> picture = DecodePicture(data, size);
  if (!picture) return 0;
  std::unique_ptr<FrameCursor> cursor = picture->Frames();
  for (int i = 0; i < 4; ++i) {
    const ImageView frame = cursor->Current();
    if (PictureSize{frame.Width(), frame.Height()} != picture->Size()) __builtin_trap();
    cursor->Advance();
  }
  return 0;
}
