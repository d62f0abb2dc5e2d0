// On X11 the box's own thread draws into its native window, so an animation
// goes on while the event-loop thread does not handle events at all (as in a
// blocking client call); and the box's X connection takes only windows it can
// draw into. Needs an X server: runs on the xcb platform only.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QPalette>
#include <QTest>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <thread>

#include "app/qt/picture_box.h"
#include "app/qt/xcb_surface.h"
#include "fixtures.h"

namespace {

using namespace boxtest;

TEST(PictureBoxOnX11Test, KeepsPlayingWhileTheEventLoopIsBlocked) {
  if (!OnX11()) GTEST_SKIP() << "needs the xcb platform and an X server";
  QWidget window;
  window.resize(320, 340);
  auto* box = new PictureBox(&window);
  box->setGeometry(72, 40, 208, 288);
  ASSERT_TRUE(ShowAndWait(window));
  const QSize size(12, 12);
  box->SetPicture(MakeGif(
      size, {SolidFrame(size, kRed, 0), SolidFrame(size, kGreen, 0), SolidFrame(size, kBlue, 0)}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return box->IsAnimating(); }, 30000));

  // From here on no event is handled: only the box's thread can draw.
  const QColor background = box->palette().color(QPalette::Button);
  std::set<QRgb> seen;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (seen.size() < 3 && std::chrono::steady_clock::now() < giveUp) {
    const QImage shot = Shot(*box);
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.pixelColor(100, 100), background);
    // Until the thread's first image has reached the server, the box shows
    // its background there.
    if (shot.pixelColor(5, 5) != background) seen.insert(shot.pixel(5, 5));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(seen, (std::set<QRgb>{GifColour(kRed).rgb(), GifColour(kGreen).rgb(),
                                  GifColour(kBlue).rgb()}));
}

// Windows the surface cannot draw into, made on a connection of the test's
// own: one that is gone, and an input-only one (it has no pixels at all).
class ForeignWindows {
 public:
  ForeignWindows() : connection_(xcb_connect(nullptr, nullptr)) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    gone_ = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, gone_, screen->root, 0, 0, 8, 8, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_destroy_window(connection_, gone_);
    inputOnly_ = xcb_generate_id(connection_);
    xcb_create_window(connection_, 0, inputOnly_, screen->root, 0, 0, 8, 8, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    // A round trip: the server has done all of the above before anyone asks.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  }
  ~ForeignWindows() { xcb_disconnect(connection_); }

  std::uint32_t Gone() const { return gone_; }
  std::uint32_t InputOnly() const { return inputOnly_; }

 private:
  xcb_connection_t* connection_;
  xcb_window_t gone_ = 0;
  xcb_window_t inputOnly_ = 0;
};

TEST(XcbSurfaceTest, AWindowItCannotDrawIntoLeavesItWithoutAWindow) {
  if (!OnX11()) GTEST_SKIP() << "needs the xcb platform and an X server";
  QWidget window;
  window.resize(40, 40);
  ASSERT_TRUE(ShowAndWait(window));
  const auto good = static_cast<std::uint32_t>(window.winId());
  std::unique_ptr<XcbSurface> surface = XcbSurface::Connect();
  ASSERT_NE(surface, nullptr);
  ForeignWindows foreign;
  const struct {
    const char* name;
    std::uint32_t window;
  } cases[] = {{"no window", 0},
               {"a window that is gone", foreign.Gone()},
               {"an input-only window", foreign.InputOnly()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(surface->SetWindow(good));
    EXPECT_TRUE(surface->HasWindow());
    EXPECT_FALSE(surface->SetWindow(c.window));
    EXPECT_FALSE(surface->HasWindow());
  }
}

}  // namespace
