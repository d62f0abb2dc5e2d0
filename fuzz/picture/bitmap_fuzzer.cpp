// The bitmap decoder and the icon and cursor decoder (with the PNG images an
// icon may hold) on any bytes: each input is tried as a BMP file and as an
// icon directory.
#include <cstddef>
#include <cstdint>

#include "picture/bmp_decoder.h"
#include "picture/ico_decoder.h"

namespace {

void Touch(const Image& image) {
  if (image.IsNull()) return;
  // The last pixel: the sanitizer sees a picture smaller than its size says.
  const volatile std::uint32_t last = image.Row(image.Height() - 1)[image.Width() - 1];
  (void)last;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Touch(DecodeBmp(data, size));
  Touch(DecodeIco(data, size));
  return 0;
}
