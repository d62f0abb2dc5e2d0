#include "app/picture/qt_decoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <mutex>

#include "app/picture/budget.h"

namespace {

const char* FormatName(QtPictureFormat format) {
  switch (format) {
    case QtPictureFormat::Bmp: return "bmp";
    case QtPictureFormat::Ico: return "ico";
    case QtPictureFormat::Cur: return "cur";
  }
  return "";
}

void SetAllocationLimitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { QImageReader::setAllocationLimit(kQtAllocationLimitMiB); });
}

}  // namespace

QImage DecodeWithQt(const unsigned char* data, std::size_t size, QtPictureFormat format) {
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
  return image;
}
