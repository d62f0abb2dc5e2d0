// The JPEG decoder on any bytes.
#include <cstddef>
#include <cstdint>

#include "app/picture/jpeg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QImage image = DecodeJpeg(data, size);
  if (!image.isNull()) (void)image.pixel(image.width() - 1, image.height() - 1);
  return 0;
}
