// The platform's bitmap, icon and cursor decoder (Qt's readers on Linux), as
// the picture decoder drives it, on any bytes: each input is tried as each of
// the three formats.
#include <cstddef>
#include <cstdint>

#include "picture/platform_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (PlatformPictureFormat format :
       {PlatformPictureFormat::Bmp, PlatformPictureFormat::Ico, PlatformPictureFormat::Cur}) {
    const Image image = DecodePlatformPicture(data, size, format);
    if (image.IsNull()) continue;
    // The last pixel: the sanitizer sees a picture smaller than its size says.
    const volatile std::uint32_t last = image.Row(image.Height() - 1)[image.Width() - 1];
    (void)last;
  }
  return 0;
}
