// On X11 the box's own thread draws into its native window, so an animation
// goes on while the event-loop thread does not handle events at all (as in a
// blocking client call). Needs an X server: runs on the xcb platform only.
#include <gtest/gtest.h>

#include <QPalette>
#include <QTest>
#include <chrono>
#include <set>
#include <thread>

#include "app/picturebox/picture_box.h"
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
  box->SetPictureBytes(MakeGif(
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

}  // namespace
