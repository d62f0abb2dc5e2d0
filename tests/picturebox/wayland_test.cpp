// On Wayland the box's own thread draws into a subsurface of its window, so an
// animation goes on while the event-loop thread handles no events; the
// subsurface shows the picture on the device pixels where Qt's own drawing
// puts it, only the part of the box that the window shows, follows the box
// when it moves or the window's size changes, and goes before its window's
// surface does (the window hidden or destroyed, during an animation) and
// comes back at the next paint. Needs a compositor: runs on the wayland
// platform only, under a weston that draws into the X server that DISPLAY
// names (run-on-weston, at the output scale it is given), which the tests
// read the screen back from.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QPalette>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <thread>

#include "app/core/box_canvas.h"
#include "app/qt/picture_box.h"
#include "app/qt/platform_name.h"
#include "app/qt/wayland_surface.h"
#include "fixtures.h"

namespace {

using namespace boxtest;

// The whole X screen that weston draws into, as RGB32; null without one.
QImage Screen() {
  struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
  };
  static std::unique_ptr<xcb_connection_t, Disconnect> connection(xcb_connect(nullptr, nullptr));
  if (xcb_connection_has_error(connection.get())) return QImage();
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;
  auto cookie = xcb_get_image(connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0,
                              screen->width_in_pixels, screen->height_in_pixels, ~0u);
  std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
      xcb_get_image_reply(connection.get(), cookie, nullptr), &std::free);
  if (!reply || reply->depth != 24) return QImage();
  QImage image(screen->width_in_pixels, screen->height_in_pixels, QImage::Format_RGB32);
  const auto* data = xcb_get_image_data(reply.get());
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(image.scanLine(y), data + std::size_t(y) * image.width() * 4,
                std::size_t(image.width()) * 4);
  return image;
}

// A colour that nothing but the test window's client area shows: the top-left
// pixel of that colour on the screen is the client area's corner.
const QColor kMarker(0x12, 0x34, 0x56);
const QColor kOtherMarker(0x56, 0x34, 0x12);
const QColor kBoxFace(0x65, 0x43, 0x21);

std::optional<QPoint> FindMarker(const QImage& screen, QColor marker = kMarker) {
  for (int y = 0; y < screen.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
    for (int x = 0; x < screen.width(); ++x)
      if ((row[x] & 0xFFFFFFu) == (marker.rgb() & 0xFFFFFFu)) return QPoint(x, y);
  }
  return std::nullopt;
}

// Where the client area of the window in `marker` shows on the screen, once
// weston shows it standing still (it animates new windows in).
std::optional<QPoint> StillPlace(QColor marker = kMarker) {
  std::optional<QPoint> last;
  for (int i = 0; i < 300; ++i) {
    const std::optional<QPoint> now = FindMarker(Screen(), marker);
    if (now && now == last) return now;
    last = now;
    QTest::qWait(100);
  }
  return std::nullopt;
}

// A window of `size` filled with `marker`, shown.
std::unique_ptr<QWidget> MarkerWindow(QSize size, QColor marker = kMarker) {
  auto window = std::make_unique<QWidget>();
  window->resize(size);
  QPalette palette = window->palette();
  palette.setColor(QPalette::Window, marker);
  window->setPalette(palette);
  window->setAutoFillBackground(true);
  return ShowAndWait(*window) ? std::move(window) : nullptr;
}

// A window in the marker colour with a box at the form's place.
struct BoxWindow {
  explicit BoxWindow(QSize size) : window(std::make_unique<QWidget>()) {
    window->resize(size);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, kMarker);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    box = new PictureBox(window.get());
    box->setGeometry(72, 40, 208, 288);
    QPalette boxPalette = box->palette();
    boxPalette.setColor(QPalette::Button, kBoxFace);
    box->setPalette(boxPalette);
  }

  // Where the window's client area shows on the screen.
  std::optional<QPoint> Place() const { return StillPlace(); }

  std::unique_ptr<QWidget> window;
  PictureBox* box = nullptr;
};

Bytes ThreeColourGif() {
  const QSize size(12, 12);
  return MakeGif(
      size, {SolidFrame(size, kRed, 1), SolidFrame(size, kGreen, 1), SolidFrame(size, kBlue, 1)});
}

// The colours that the screen shows at `at` while the event loop handles no
// events (as in a blocking download), until all of `wanted` were seen or a
// minute went by.
std::set<QRgb> SeenWhileBlocked(QPoint at, const std::set<QRgb>& wanted) {
  std::set<QRgb> seen;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!std::includes(seen.begin(), seen.end(), wanted.begin(), wanted.end()) &&
         std::chrono::steady_clock::now() < giveUp) {
    const QImage screen = Screen();
    if (screen.isNull()) break;
    seen.insert(screen.pixel(at) | 0xFF000000u);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return seen;
}

const std::set<QRgb> kGifColours{GifColour(kRed).rgb(), GifColour(kGreen).rgb(),
                                 GifColour(kBlue).rgb()};

// The window's device pixels per logical pixel: weston's output scale (a
// whole number; Qt 6.4 knows no other).
int ScaleOf(const QWidget& window) {
  return std::max(1, static_cast<int>(std::lround(window.devicePixelRatioF())));
}

// What the screen shows in `rect` (device pixels) differs from `expected`
// (an image of that size): the first difference, or empty.
std::string ScreenDifference(const QImage& screen, const QRect& rect, const QImage& expected) {
  return FirstDifference(screen.copy(rect), expected);
}

// A canvas of `size` logical pixels at `scale` in one colour.
BoxCanvas SolidCanvas(QSize size, int scale, QColor colour) {
  BoxCanvas canvas;
  canvas.Reset({0, 0, size.width() * scale, size.height() * scale}, DisplayScale::FromFactor(scale),
               colour.rgb());
  canvas.Compose(ImageView());
  return canvas;
}

class PictureBoxOnWaylandTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!OnWayland()) GTEST_SKIP() << "needs the wayland platform";
    if (Screen().isNull()) GTEST_SKIP() << "needs the X server that the compositor draws into";
  }
};

TEST_F(PictureBoxOnWaylandTest, KeepsPlayingWhileTheEventLoopIsBlocked) {
  BoxWindow form({320, 340});
  ASSERT_TRUE(ShowAndWait(*form.window));
  form.box->SetPicture(ThreeColourGif());
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.box->IsAnimating(); }, 30000));
  EXPECT_TRUE(form.box->DrawsOnItsOwnSurface());
  const std::optional<QPoint> client = form.Place();
  ASSERT_TRUE(client);

  // From here on no event is handled: only the box's thread can draw.
  const int s = ScaleOf(*form.window);
  const QPoint box = *client + QPoint(72, 40) * s;
  EXPECT_EQ(SeenWhileBlocked(box + QPoint(5, 5) * s, kGifColours), kGifColours);
  EXPECT_EQ(Screen().pixelColor(box + QPoint(100, 100) * s), kBoxFace);
}

TEST_F(PictureBoxOnWaylandTest, ShowsOnlyThePartOfTheBoxThatTheWindowShows) {
  // The window ends inside the box, which a large picture fills.
  BoxWindow form({150, 100});
  ASSERT_TRUE(ShowAndWait(*form.window));
  QImage red(208, 288, QImage::Format_RGB32);
  red.fill(GifColour(kRed));
  form.box->SetPicture(Encode(red, "BMP"));
  const std::optional<QPoint> client = form.Place();
  ASSERT_TRUE(client);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.box->DrawsOnItsOwnSurface(); }, 30000));
  const QPoint at = *client;
  const int s = ScaleOf(*form.window);
  // The picture reaches the client area's far corner, once the compositor
  // shows it.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Screen().pixelColor(at + QPoint(150 * s - 1, 100 * s - 1)) == GifColour(kRed); },
      30000));
  const QImage screen = Screen();
  EXPECT_EQ(screen.pixelColor(at + QPoint(72, 40) * s), GifColour(kRed));
  // Beyond the client area's right and bottom edges: the window's frame or
  // the desktop, never the box.
  for (int d = 0; d < 20 * s; ++d) {
    EXPECT_NE(screen.pixelColor(at + QPoint(150 * s + d, 60 * s)), GifColour(kRed)) << d;
    EXPECT_NE(screen.pixelColor(at + QPoint(110 * s, 100 * s + d)), GifColour(kRed)) << d;
  }
}

TEST_F(PictureBoxOnWaylandTest, TheWindowHiddenOrDestroyedDuringAnAnimation) {
  const Bytes animated = ThreeColourGif();
  BoxWindow form({320, 340});
  ASSERT_TRUE(ShowAndWait(*form.window));
  form.box->SetPicture(animated);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.box->IsAnimating(); }, 30000));

  // Hiding the window takes its wl_surface away: the subsurface goes first.
  for (int i = 0; i < 10; ++i) {
    form.window->hide();
    EXPECT_FALSE(form.box->IsAnimating());
    EXPECT_FALSE(form.box->DrawsOnItsOwnSurface());
    ASSERT_TRUE(ShowAndWait(*form.window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.box->IsAnimating(); }, 30000));
    EXPECT_TRUE(form.box->DrawsOnItsOwnSurface());
    QTest::qWait(i * 5);
  }
  // The platform window made anew: the box draws into the new one.
  form.window->windowHandle()->destroy();
  EXPECT_FALSE(form.box->IsAnimating());
  EXPECT_FALSE(form.box->DrawsOnItsOwnSurface());
  form.window->hide();
  ASSERT_TRUE(ShowAndWait(*form.window));
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.box->IsAnimating(); }, 30000));
  EXPECT_TRUE(form.box->DrawsOnItsOwnSurface());
  const std::optional<QPoint> client = form.Place();
  ASSERT_TRUE(client);
  EXPECT_EQ(SeenWhileBlocked(*client + QPoint(77, 45) * ScaleOf(*form.window), kGifColours),
            kGifColours);
}

TEST_F(PictureBoxOnWaylandTest, ShowsThePictureOnTheDevicePixelsOfQtsOwnDrawing) {
  // Every picture pixel a colour of its own: any shift, any other sampling
  // than whole blocks of nearest neighbour shows.
  BoxWindow form({320, 340});
  ASSERT_TRUE(ShowAndWait(*form.window));
  const QImage picture = Pattern({40, 30});
  form.box->SetPicture(Encode(picture, "BMP"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.box->DrawsOnItsOwnSurface(); }, 30000));
  const std::optional<QPoint> client = form.Place();
  ASSERT_TRUE(client);
  const int s = ScaleOf(*form.window);
  // The picture and a margin of the box's face around it, in device pixels.
  const QImage expected = Expected({50, 40}, kBoxFace, picture).scaled(50 * s, 40 * s);
  const QRect rect(*client + QPoint(72, 40) * s, expected.size());
  std::string difference;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (difference = ScreenDifference(Screen(), rect, expected)).empty(); }, 30000))
      << difference;
  // Nothing of the subsurface left or above the box: the window's own colour.
  const QImage screen = Screen();
  for (int d = 1; d <= 3; ++d) {
    EXPECT_EQ(screen.pixelColor(rect.topLeft() - QPoint(d, 0)), kMarker) << d;
    EXPECT_EQ(screen.pixelColor(rect.topLeft() - QPoint(0, d)), kMarker) << d;
  }
}

TEST_F(PictureBoxOnWaylandTest, FollowsTheBoxWhenItMovesOrTheWindowChangesSize) {
  // The subsurface is placed anew (synchronised with the window's own
  // commit) while the animation goes on.
  BoxWindow form({320, 340});
  ASSERT_TRUE(ShowAndWait(*form.window));
  form.box->SetPicture(ThreeColourGif());
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.box->IsAnimating(); }, 30000));
  const std::optional<QPoint> client = form.Place();
  ASSERT_TRUE(client);
  const int s = ScaleOf(*form.window);
  auto isGif = [](QColor c) { return kGifColours.count(c.rgb()) != 0; };

  // The box moves 30 right and 20 down: its old corner shows the window, its
  // new corner the picture, with the box's face beyond the picture.
  form.box->move(102, 60);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QImage screen = Screen();
        return screen.pixelColor(*client + QPoint(75, 43) * s) == kMarker &&
               isGif(screen.pixelColor(*client + QPoint(105, 63) * s)) &&
               screen.pixelColor(*client + QPoint(102 + 20, 60 + 20) * s) == kBoxFace;
      },
      30000));
  EXPECT_TRUE(form.box->DrawsOnItsOwnSurface());
  EXPECT_EQ(SeenWhileBlocked(*client + QPoint(105, 63) * s, kGifColours), kGifColours);

  // The window shrinks into the box: nothing of the box beyond its new edge,
  // once the compositor shows the window at its new size.
  form.window->resize(200, 150);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.window->size() == QSize(200, 150); }, 30000));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Screen().pixelColor(*client + QPoint(199, 149) * s) == kBoxFace; }, 30000));
  std::string beyond;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        const QImage screen = Screen();
        beyond.clear();
        for (int d = 0; d < 20 * s && beyond.empty(); ++d) {
          if (screen.pixelColor(*client + QPoint(200 * s + d, 100 * s)) == kBoxFace)
            beyond = "right of the window, " + std::to_string(d) + " pixels out";
          if (screen.pixelColor(*client + QPoint(150 * s, 150 * s + d)) == kBoxFace)
            beyond = "below the window, " + std::to_string(d) + " pixels out";
        }
        return beyond.empty();
      },
      30000))
      << "the box shows " << beyond;
}

TEST_F(PictureBoxOnWaylandTest, ClosedWhileTheEventLoopIsBlocked) {
  // As when the window is closed during a stalled download: the thread draws
  // while nothing else happens, then the window goes at once.
  for (int i = 0; i < 10; ++i) {
    BoxWindow form({320, 340});
    ASSERT_TRUE(ShowAndWait(*form.window));
    form.box->SetPicture(ThreeColourGif());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.box->IsAnimating(); }, 30000));
    std::this_thread::sleep_for(std::chrono::milliseconds(50 + i * 10));
    if (i % 2 == 0) form.window->close();
    form.window.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    QCoreApplication::processEvents();
  }
}

TEST_F(PictureBoxOnWaylandTest, AFrameBeforeTheWindowsCommitWaitsForTheMove) {
  // A paint moves the subsurface in a synchronised commit, which shows with
  // the window's own next commit. Frames that come before that commit (the
  // event loop handles no events, so the window commits nothing) must not
  // show the new content at the old place.
  std::unique_ptr<QWidget> window = MarkerWindow({320, 120});
  ASSERT_TRUE(window);
  const std::optional<QPoint> client = StillPlace();
  ASSERT_TRUE(client);
  std::unique_ptr<WaylandSurface> surface = WaylandSurface::Connect();
  ASSERT_TRUE(surface);
  const int s = ScaleOf(*window);
  const QPoint oldPlace = *client + QPoint(25, 25) * s;
  const QPoint newPlace = *client + QPoint(185, 25) * s;
  auto shows = [](QPoint at, QColor colour) { return Screen().pixelColor(at) == colour; };

  const BoxCanvas red = SolidCanvas({40, 40}, s, GifColour(kRed));
  ASSERT_TRUE(surface->SetWindow(window->windowHandle(), {20 * s, 20 * s}));
  ASSERT_TRUE(surface->Show(red));
  window->update();  // the window's commit shows the subsurface
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows(oldPlace, GifColour(kRed)); }, 30000));

  const BoxCanvas green = SolidCanvas({40, 40}, s, GifColour(kGreen));
  ASSERT_TRUE(surface->SetWindow(window->windowHandle(), {180 * s, 20 * s}));
  ASSERT_TRUE(surface->Show(green));
  std::set<QRgb> seenAtOldPlace;
  {
    std::jthread frames([&](std::stop_token stop) {
      while (!stop.stop_requested()) {
        surface->AwaitFrame(stop);
        surface->PutFrame(green, green.Area());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < end) {
      seenAtOldPlace.insert(Screen().pixel(oldPlace) | 0xFF000000u);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  EXPECT_EQ(seenAtOldPlace, std::set<QRgb>{GifColour(kRed).rgb()});
  // The window's commit moves it.
  window->update();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return shows(newPlace, GifColour(kGreen)) && shows(oldPlace, kMarker); }, 30000));
}

TEST_F(PictureBoxOnWaylandTest, TheSubsurfaceGoesToTheWindowsNewSurface) {
  // Told a window whose wl_surface is another than the one it hangs on (as
  // when Qt makes a window's surface anew and does not say so), the
  // subsurface is made anew on that surface.
  std::unique_ptr<QWidget> first = MarkerWindow({160, 120});
  ASSERT_TRUE(first);
  const std::optional<QPoint> firstPlace = StillPlace();
  ASSERT_TRUE(firstPlace);
  std::unique_ptr<WaylandSurface> surface = WaylandSurface::Connect();
  ASSERT_TRUE(surface);
  const int s = ScaleOf(*first);
  const BoxCanvas red = SolidCanvas({40, 40}, s, GifColour(kRed));
  auto showsRed = [](QPoint at) { return Screen().pixelColor(at) == GifColour(kRed); };
  ASSERT_TRUE(surface->SetWindow(first->windowHandle(), {20 * s, 20 * s}));
  ASSERT_TRUE(surface->Show(red));
  first->update();
  ASSERT_TRUE(QTest::qWaitFor([&] { return showsRed(*firstPlace + QPoint(25, 25) * s); }, 30000));

  std::unique_ptr<QWidget> second = MarkerWindow({160, 120}, kOtherMarker);
  ASSERT_TRUE(second);
  const std::optional<QPoint> secondPlace = StillPlace(kOtherMarker);
  ASSERT_TRUE(secondPlace);
  ASSERT_TRUE(surface->SetWindow(second->windowHandle(), {20 * s, 20 * s}));
  ASSERT_TRUE(surface->Show(red));
  second->update();
  EXPECT_TRUE(QTest::qWaitFor([&] { return showsRed(*secondPlace + QPoint(25, 25) * s); }, 30000));
  // Nothing of it is left on the first window, where the second does not
  // cover it.
  const QRect secondRect(*secondPlace, QSize(160, 120) * s);
  const QPoint firstSpot = *firstPlace + QPoint(25, 25) * s;
  if (!secondRect.contains(firstSpot)) {
    first->update();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Screen().pixelColor(firstSpot) == kMarker; }, 30000));
  }
}

}  // namespace
