// What an animation in the picture box costs while it plays, in the window's
// own setting (a 208 x 288 box at 72,40 in a 334 x 298 window):
//   cpu     a 10 fps GIF for 10 s: CPU time of this process per wall time,
//           against a goal of 1 % of one core
//   memory  a 500-frame 400 x 400 GIF for 6 s: the most resident memory above
//           the idle window, against a goal of 30 MB
//   show    an animated GIF, then the event loop blocked for some seconds
//           (for looking at, or taking screenshots of, a blocked window)
// Runs on whatever Qt platform the environment selects; on X11 (xcb) and
// Wayland the box draws from its own thread, elsewhere through repaints.
#include <gif_lib.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/qt/picture_box.h"

namespace {

int AppendToBytes(GifFileType* gif, const GifByteType* data, int size) {
  static_cast<Bytes*>(gif->UserData)->append(data, static_cast<std::size_t>(size));
  return size;
}

// A GIF of `frames` full-screen images: a light background with a coloured
// square that moves across it, as a typical small animation looks.
Bytes MovingSquareGif(int width, int height, int frames, int delayCs) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, AppendToBytes, &error);
  EGifSetGifVersion(gif, true);
  GifColorType colours[4] = {{230, 230, 230}, {200, 30, 30}, {30, 160, 30}, {30, 30, 200}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  EGifPutScreenDesc(gif, width, height, 2, 0, map);
  GifFreeMapObject(map);
  std::vector<GifPixelType> row(static_cast<std::size_t>(width));
  const int side = std::min(width, height) / 5;
  for (int f = 0; f < frames; ++f) {
    GraphicsControlBlock control{};
    control.DelayTime = delayCs;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
    EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
    const int left = (f * 7) % (width - side), top = (f * 5) % (height - side);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x)
        row[static_cast<std::size_t>(x)] =
            (x >= left && x < left + side && y >= top && y < top + side) ? 1 + f % 3 : 0;
      EGifPutLine(gif, row.data(), width);
    }
  }
  EGifCloseFile(gif, &error);
  return out;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double ResidentMb() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
  return 0;
}

// Handles events for the given time (the event loop running as in the tool).
void RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
  QApplication app(argc, argv);
  const std::string mode = argc > 1 ? argv[1] : "cpu";
  QWidget window;
  window.setFixedSize(334, 298);
  auto* box = new PictureBox(&window);
  box->setGeometry(72, 40, 208, 288);
  window.show();
  RunFor(500);
  std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));

  if (mode == "cpu") {
    box->SetPicture(MovingSquareGif(208, 288, 20, 10));
    RunFor(1000);
    const double cpu0 = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    RunFor(10000);
    const double percent = 100 * (CpuSeconds() - cpu0) / (double(wall.elapsed()) / 1000);
    std::printf("cpu_percent_of_core %.2f (goal < 1.00, ratio %.2f)\n", percent, percent / 1.0);
    return 0;
  }
  if (mode == "memory") {
    const double idle = ResidentMb();
    box->SetPicture(MovingSquareGif(400, 400, 500, 1));
    double most = idle;
    for (int i = 0; i < 60; ++i) {
      RunFor(100);
      most = std::max(most, ResidentMb());
    }
    const double extra = most - idle;
    std::printf("idle_rss_mb %.1f\nextra_rss_mb %.1f (goal <= 30.0, ratio %.2f)\n", idle, extra,
                extra / 30.0);
    return 0;
  }
  if (mode == "show") {
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 5;
    box->SetPicture(MovingSquareGif(180, 320, 40, 5));
    RunFor(1000);
    std::printf("event loop blocked for %d s\n", seconds);
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    RunFor(500);
    return 0;
  }
  std::fprintf(stderr, "usage: %s cpu|memory|show [seconds]\n", argv[0]);
  return 2;
}
