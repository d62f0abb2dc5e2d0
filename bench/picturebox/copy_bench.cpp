// What a copy of the picture to the clipboard costs in memory: a 2000 x 2000
// picture shows in the box, the box's menu copies it, and the clipboard's
// image is written as PNG, as the clipboard does when another program asks
// for image/png. Prints the most resident memory above that before the copy,
// in MB and in frame-sized buffers (the frame is 16 MB). Linux only (it
// reads /proc/self); runs on whatever Qt platform the environment selects.
#include <malloc.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QWidget>
#include <cstdio>
#include <fstream>
#include <string>

#include "app/qt/picture_actions.h"
#include "app/qt/picture_box.h"

namespace {

constexpr int kSide = 2000;

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
long StatusKb(const std::string& name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
  return -1;
}

Bytes LargePicture() {
  QImage image(kSide, kSide, QImage::Format_RGB32);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) image.setPixel(x, y, qRgb(x & 255, y & 255, (x ^ y) & 255));
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return Bytes(encoded.constData(), static_cast<std::size_t>(encoded.size()));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
  QApplication app(argc, argv);
  QWidget window;
  window.resize(334, 298);
  auto* box = new PictureBox(&window);
  box->setGeometry(72, 40, 208, 288);
  PictureActions actions(&window, box);
  window.show();
  box->SetPicture(LargePicture());
  QApplication::processEvents();
  malloc_trim(0);
  const long before = StatusKb("VmRSS");
  // Resets the peak of resident memory (VmHWM) to the resident memory now.
  std::ofstream("/proc/self/clear_refs") << "5";

  actions.CopyPicture();
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData())
        .save(&buffer, "PNG");
  }
  const long peak = StatusKb("VmHWM");
  const double frameMb = kSide * double(kSide) * 4 / (1024 * 1024);
  const double riseMb = (peak - before) / 1024.0;
  std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
  std::printf("copy_peak_rise_mb %.1f\n", riseMb);
  std::printf("copy_peak_rise_frames %.2f (frame %.1f MB, png %.1f MB)\n", riseMb / frameMb,
              frameMb, png.size() / (1024.0 * 1024));
  return 0;
}
