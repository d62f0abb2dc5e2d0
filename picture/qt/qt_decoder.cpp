// DecodePlatformPicture on Linux: Qt's BMP and ICO/CUR readers.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

#include "picture/budget.h"
#include "picture/platform_decoder.h"

namespace {

const char* FormatName(PlatformPictureFormat format) {
  switch (format) {
    case PlatformPictureFormat::Bmp: return "bmp";
    case PlatformPictureFormat::Ico: return "ico";
    case PlatformPictureFormat::Cur: return "cur";
  }
  return "";
}

void SetAllocationLimitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { QImageReader::setAllocationLimit(kMaxPlatformReaderMiB); });
}

// The image's pixels as an Image, without copying them when the reader gave
// premultiplied ARGB already: the Image holds the QImage, which is then the
// only holder of its pixels.
Image ToImage(QImage image) {
  if (image.format() != QImage::Format_ARGB32_Premultiplied)
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  auto held = std::make_shared<QImage>(std::move(image));
  uchar* const bits = held->bits();  // detaches should anything else share them
  const int width = held->width(), height = held->height();
  const std::ptrdiff_t stride = held->bytesPerLine();
  return ImageBuffer::Adopt(std::move(held), reinterpret_cast<std::uint32_t*>(bits), width,
                            height, stride)
      .Share();
}

}  // namespace

Image DecodePlatformPicture(const unsigned char* data, std::size_t size,
                            PlatformPictureFormat format) {
  if (data == nullptr || size == 0 || size > std::size_t(INT32_MAX)) return {};
  SetAllocationLimitOnce();
  // fromRawData does not copy: the bytes outlive the reader and are only read.
  const QByteArray bytes =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  QImageReader reader(&buffer, FormatName(format));
  reader.setDecideFormatFromContent(false);
  reader.setAutoDetectImageFormat(false);
  const QSize declared = reader.size();
  if (!declared.isValid() || !WithinPixelBudget(declared.width(), declared.height())) return {};
  QImage image;
  if (!reader.read(&image)) return {};
  if (!WithinPixelBudget(image.width(), image.height())) return {};
  return ToImage(std::move(image));
}
