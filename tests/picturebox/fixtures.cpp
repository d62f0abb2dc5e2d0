/*
 * Builds test pictures for the picture box tests, captures what a widget shows, and compares it
 * with what it should show. MakeGif turns GifFrame lists into GIF bytes through the picture test
 * builder, using the same four-colour palette that GifFrameImage uses to draw a frame's expected
 * image. Shot reads a widget's pixels, from the X server on X11 or by grabbing it otherwise, and
 * ShowsEventually polls Shot against an image made by Expected until they match or time runs out.
 */
#include "fixtures.h"

#include <xcb/xcb.h>

#include <QBuffer>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "tests/picture/picture_test_support.h"

namespace boxtest {

// The palette MakeGif writes, in the same order, so index i in a frame shows GifColour(i); only
// indices 0 to 3 exist.
QColor GifColour(int index) {
  static const QColor colours[] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255),
                                   QColor(255, 255, 255)};
  return colours[index];
}

GifFrame SolidFrame(QSize size, int index, int delayCs) {
  GifFrame frame;
  // Every pixel of the frame gets the one colour index.
  frame.pixels.assign(static_cast<std::size_t>(size.width() * size.height()),
                      static_cast<std::uint8_t>(index));
  frame.delayCs = delayCs;
  return frame;
}

Bytes MakeGif(QSize size, const std::vector<GifFrame>& frames, int loopCount) {
  GifRecipe recipe;
  recipe.width = size.width();
  recipe.height = size.height();
  for (int i = 0; i < 4; ++i) recipe.palette.push_back(GifColour(i).rgb());
  recipe.loopCount = loopCount;
  for (const GifFrame& frame : frames) {
    // Each frame covers the whole screen from (0, 0), always with a control block and the default
    // disposal.
    GifImageRecipe image;
    image.width = size.width();
    image.height = size.height();
    image.pixels.assign(frame.pixels.begin(), frame.pixels.end());
    image.delayCs = frame.delayCs;
    image.transparent = frame.transparentIndex;
    recipe.images.push_back(std::move(image));
  }
  const ByteVector bytes = BuildGif(recipe).bytes;
  return Bytes(bytes.data(), bytes.size());
}

// The expected look of a single frame on its own: the transparent index becomes a fully
// transparent pixel and every other index its palette colour.
QImage GifFrameImage(QSize size, const GifFrame& frame) {
  QImage image(size, QImage::Format_ARGB32);
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      const int index = frame.pixels[static_cast<std::size_t>(y * size.width() + x)];
      image.setPixelColor(
          x, y, index == frame.transparentIndex ? QColor(Qt::transparent) : GifColour(index));
    }
  }
  return image;
}

Bytes Encode(const QImage& image, const char* format) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  // Throws instead of returning empty bytes when Qt has no writer for the format or the write
  // fails.
  if (!image.save(&buffer, format)) throw std::runtime_error("Qt could not write the test picture");
  return Bytes(data.constData(), static_cast<std::size_t>(data.size()));
}

QImage Pattern(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x)
      image.setPixel(x, y, qRgb(x % 256, y % 256, (x * 7 + y * 3) % 256));
  return image;
}

bool ShowAndWait(QWidget& widget) {
  widget.show();
  // Returns false when the window is not exposed within QTest's default wait.
  return QTest::qWaitForWindowExposed(&widget);
}

namespace {

// Reads a window's pixels back from the X server through a connection of the
// test's own (a 24-bit TrueColor screen, as Xvfb's default).
QImage ReadWindow(WId window, QSize size) {
  // Lets unique_ptr close the connection with xcb_disconnect.
  struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
  };
  // Opened once on the display named by the environment and reused by every later call.
  static std::unique_ptr<xcb_connection_t, Disconnect> connection(xcb_connect(nullptr, nullptr));
  auto cookie = xcb_get_image(
      connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_drawable_t>(window), 0, 0,
      static_cast<std::uint16_t>(size.width()), static_cast<std::uint16_t>(size.height()), ~0u);
  std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
      xcb_get_image_reply(connection.get(), cookie, nullptr), &std::free);
  // The reply must hold at least 4 bytes per pixel, else the caller gets a null image.
  if (!reply || xcb_get_image_data_length(reply.get()) < size.width() * size.height() * 4)
    return QImage();
  // The copy detaches the pixels from the reply, which is freed on return.
  return QImage(xcb_get_image_data(reply.get()), size.width(), size.height(), size.width() * 4,
                QImage::Format_RGB32)
      .copy();
}

}  // namespace

QImage Shot(QWidget& box) {
  if (OnX11()) return ReadWindow(box.winId(), box.size());
  // At a whole device pixel ratio above 1 (weston at scale 2) every logical
  // pixel is a block of device pixels of one colour: one pixel of each.
  QImage image = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Scaling to the logical size keeps one pixel of each block.
  if (image.size() != box.size()) image = image.scaled(box.size());
  image.setDevicePixelRatio(1);
  return image;
}

std::string FirstDifference(const QImage& actual, const QImage& expected) {
  // Reports only the first difference, scanning row by row.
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
  // Retries the comparison until it matches or 30000 ms pass.
  const bool shown = QTest::qWaitFor(
      [&] {
        difference = FirstDifference(Shot(box), expected);
        return difference.empty();
      },
      30000);
  // Empty when the box came to show the image, otherwise the last difference seen.
  return shown ? std::string() : difference;
}

QImage Expected(QSize boxSize, QColor background, const QImage& picture) {
  QImage image(boxSize, QImage::Format_RGB32);
  image.fill(background);
  // A null picture leaves only the background; otherwise it is drawn unscaled at the top left and
  // clipped to the box.
  if (!picture.isNull()) {
    QPainter painter(&image);
    painter.drawImage(QPoint(0, 0), picture);
  }
  return image;
}

}  // namespace boxtest
