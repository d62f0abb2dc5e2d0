// Qt's bitmap, icon and cursor readers, as the picture decoder drives them, on
// any bytes: each input is tried as each of the three formats.
#include <cstddef>
#include <cstdint>

#include "app/picture/qt_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (QtPictureFormat format : {QtPictureFormat::Bmp, QtPictureFormat::Ico, QtPictureFormat::Cur}) {
    const QImage image = DecodeWithQt(data, size, format);
    if (!image.isNull()) (void)image.pixel(image.width() - 1, image.height() - 1);
  }
  return 0;
}
