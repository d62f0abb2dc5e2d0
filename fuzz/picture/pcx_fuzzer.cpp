// The PCX decoder on any bytes.
#include <cstddef>
#include <cstdint>

#include "app/picture/pcx_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QImage image = DecodePcx(data, size);
  if (!image.isNull() && image.width() * image.height() > 0) (void)image.pixel(0, 0);
  return 0;
}
