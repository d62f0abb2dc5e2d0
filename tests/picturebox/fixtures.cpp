#include "fixtures.h"

#include <gif_lib.h>

#include <xcb/xcb.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace boxtest {
namespace {

int AppendToBytes(GifFileType* gif, const GifByteType* data, int size) {
  static_cast<Bytes*>(gif->UserData)->append(data, static_cast<std::size_t>(size));
  return size;
}

void Check(int giflibResult) {
  if (giflibResult != GIF_OK) throw std::runtime_error("giflib could not write the test GIF");
}

}  // namespace

QColor GifColour(int index) {
  static const QColor colours[] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255),
                                   QColor(255, 255, 255)};
  return colours[index];
}

GifFrame SolidFrame(QSize size, int index, int delayCs) {
  GifFrame frame;
  frame.pixels.assign(static_cast<std::size_t>(size.width() * size.height()),
                      static_cast<std::uint8_t>(index));
  frame.delayCs = delayCs;
  return frame;
}

Bytes MakeGif(QSize size, const std::vector<GifFrame>& frames, int loopCount) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, AppendToBytes, &error);
  if (!gif) throw std::runtime_error("giflib could not start a GIF");
  EGifSetGifVersion(gif, true);
  GifColorType colours[4];
  for (int i = 0; i < 4; ++i) {
    const QColor c = GifColour(i);
    colours[i] = {static_cast<GifByteType>(c.red()), static_cast<GifByteType>(c.green()),
                  static_cast<GifByteType>(c.blue())};
  }
  ColorMapObject* map = GifMakeMapObject(4, colours);
  Check(EGifPutScreenDesc(gif, size.width(), size.height(), 2, 0, map));
  GifFreeMapObject(map);
  if (loopCount >= 0) {
    unsigned char loop[3] = {1, static_cast<unsigned char>(loopCount & 0xff),
                             static_cast<unsigned char>(loopCount >> 8)};
    Check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE));
    Check(EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0"));
    Check(EGifPutExtensionBlock(gif, 3, loop));
    Check(EGifPutExtensionTrailer(gif));
  }
  for (const GifFrame& frame : frames) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.DelayTime = frame.delayCs;
    control.TransparentColor = frame.transparentIndex;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    Check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension));
    Check(EGifPutImageDesc(gif, 0, 0, size.width(), size.height(), false, nullptr));
    std::vector<GifPixelType> pixels(frame.pixels.begin(), frame.pixels.end());
    for (int y = 0; y < size.height(); ++y)
      Check(EGifPutLine(gif, pixels.data() + y * size.width(), size.width()));
  }
  Check(EGifCloseFile(gif, &error));
  return out;
}

QImage GifFrameImage(QSize size, const GifFrame& frame) {
  QImage image(size, QImage::Format_ARGB32);
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      const int index = frame.pixels[static_cast<std::size_t>(y * size.width() + x)];
      image.setPixelColor(x, y, index == frame.transparentIndex ? QColor(Qt::transparent)
                                                                : GifColour(index));
    }
  }
  return image;
}

Bytes Encode(const QImage& image, const char* format) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, format)) throw std::runtime_error("Qt could not write the test picture");
  return Bytes(data.constData(), static_cast<std::size_t>(data.size()));
}

QImage Pattern(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, (x * 7 + y * 3) % 256));
  return image;
}

bool ShowAndWait(QWidget& widget) {
  widget.show();
  return QTest::qWaitForWindowExposed(&widget);
}

bool OnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

namespace {

// Reads a window's pixels back from the X server through a connection of the
// test's own (a 24-bit TrueColor screen, as Xvfb's default).
QImage ReadWindow(WId window, QSize size) {
  struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
  };
  static std::unique_ptr<xcb_connection_t, Disconnect> connection(xcb_connect(nullptr, nullptr));
  auto cookie = xcb_get_image(connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP,
                              static_cast<xcb_drawable_t>(window), 0, 0,
                              static_cast<std::uint16_t>(size.width()),
                              static_cast<std::uint16_t>(size.height()), ~0u);
  std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
      xcb_get_image_reply(connection.get(), cookie, nullptr), &std::free);
  if (!reply || xcb_get_image_data_length(reply.get()) < size.width() * size.height() * 4)
    return QImage();
  return QImage(xcb_get_image_data(reply.get()), size.width(), size.height(), size.width() * 4,
                QImage::Format_RGB32)
      .copy();
}

}  // namespace

QImage Shot(QWidget& box) {
  if (OnX11()) return ReadWindow(box.winId(), box.size());
  return box.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

std::string FirstDifference(const QImage& actual, const QImage& expected) {
  if (actual.size() != expected.size()) return "sizes differ";
  for (int y = 0; y < actual.height(); ++y)
    for (int x = 0; x < actual.width(); ++x)
      if (actual.pixel(x, y) != expected.pixel(x, y))
        return "pixel " + std::to_string(x) + "," + std::to_string(y) + " is " +
               actual.pixelColor(x, y).name().toStdString() + ", expected " +
               expected.pixelColor(x, y).name().toStdString();
  return {};
}

std::string ShowsEventually(QWidget& box, const QImage& expected) {
  std::string difference;
  const bool shown = QTest::qWaitFor(
      [&] {
        difference = FirstDifference(Shot(box), expected);
        return difference.empty();
      },
      30000);
  return shown ? std::string() : difference;
}

QImage Expected(QSize boxSize, QColor background, const QImage& picture) {
  QImage image(boxSize, QImage::Format_RGB32);
  image.fill(background);
  if (!picture.isNull()) {
    QPainter painter(&image);
    painter.drawImage(QPoint(0, 0), picture);
  }
  return image;
}

}  // namespace boxtest
