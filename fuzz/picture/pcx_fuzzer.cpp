// The PCX decoder on any bytes.
#include <cstddef>
#include <cstdint>

#include "picture/pcx_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Image image = DecodePcx(data, size);
  if (image.IsNull()) return 0;
  // The last pixel: the sanitizer sees a picture smaller than its size says.
  const volatile std::uint32_t last = image.Row(image.Height() - 1)[image.Width() - 1];
  (void)last;
  return 0;
}
