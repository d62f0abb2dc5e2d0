// Pictures for the picture box tests, made at run time: GIFs written with
// giflib's encoder, other formats with Qt's writers, each with the image that
// the box is expected to show for it.
#ifndef SHOW_VIEWER_TESTS_PICTUREBOX_FIXTURES_H
#define SHOW_VIEWER_TESTS_PICTUREBOX_FIXTURES_H

#include <QColor>
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "app/qt/platform_name.h"
#include "common/text.h"

namespace boxtest {

// The GIFs' global colour table.
inline constexpr int kRed = 0, kGreen = 1, kBlue = 2, kWhite = 3;
QColor GifColour(int index);

struct GifFrame {
  std::vector<std::uint8_t> pixels;  // colour indices, row by row over the whole screen
  int delayCs = 0;
  int transparentIndex = -1;
};

GifFrame SolidFrame(QSize size, int index, int delayCs);
// A GIF89a of the given frames over a screen of `size`; with a loop count of
// 0 or more it carries a NETSCAPE2.0 repetition block.
Bytes MakeGif(QSize size, const std::vector<GifFrame>& frames, int loopCount = -1);
// What a frame shows on its own: its colours, transparent where it is.
QImage GifFrameImage(QSize size, const GifFrame& frame);

Bytes Encode(const QImage& image, const char* format);
// An opaque picture with a different colour in each pixel, so that any shift
// or scaling shows.
QImage Pattern(QSize size);

// Shows a widget and waits until it is on screen.
bool ShowAndWait(QWidget& widget);
// What the box shows, as RGB32 of its logical size: Qt's rendering of it (one
// device pixel of each logical one at a whole scale above 1), or on X11 the
// pixels of its native window as the X server holds them (device pixel ratio
// 1 assumed there).
QImage Shot(QWidget& box);
// What the box should show for a picture (null: none) over its background.
QImage Expected(QSize boxSize, QColor background, const QImage& picture);
// Empty when both images are the same, otherwise where they first differ.
std::string FirstDifference(const QImage& actual, const QImage& expected);
// Waits (for a long time) until the box shows `expected`; the last difference
// seen when it never does, or empty.
std::string ShowsEventually(QWidget& box, const QImage& expected);

}  // namespace boxtest

#endif
