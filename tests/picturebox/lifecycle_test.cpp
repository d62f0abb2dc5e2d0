// The animation thread's life: pictures replaced while it runs, the box
// hidden, shown and destroyed while it runs. Meant for the thread sanitizer
// as much as for the checks in it.
#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "app/qt/picture_box.h"
#include "fixtures.h"

namespace {

using namespace boxtest;

const QSize kBoxSize(208, 288);

Bytes AnimatedGif() {
  const QSize size(40, 40);
  return MakeGif(size, {SolidFrame(size, kRed, 1), SolidFrame(size, kGreen, 1),
                        SolidFrame(size, kBlue, 1)});
}

TEST(PictureBoxLifecycleTest, ManyReplacementsWhileAnimating) {
  const Bytes animated = AnimatedGif();
  const Bytes still = Encode(Pattern({30, 30}), "BMP");
  const Bytes kinds[] = {animated, still, Bytes()};
  PictureBox box;
  box.resize(kBoxSize);
  ASSERT_TRUE(ShowAndWait(box));
  for (int i = 0; i < 1000; ++i) {
    const int kind = i % 3;
    box.SetPicture(kinds[kind]);
    EXPECT_FALSE(box.IsAnimating());
    if (i % 2 == 0) {
      box.repaint();  // paints at once, which starts an animation
      EXPECT_EQ(box.IsAnimating(), kind == 0);
    } else {
      QCoreApplication::processEvents();
    }
    if (i % 50 == 0) QTest::qWait(25);  // let a few frames go by
  }
  box.SetPicture(animated);
  box.repaint();
  EXPECT_TRUE(box.IsAnimating());
  QTest::qWait(25);
}  // destroyed while animating

TEST(PictureBoxLifecycleTest, DestroyedWhileAnimatingOnItsOwnOrWithItsWindow) {
  const Bytes animated = AnimatedGif();
  for (int i = 0; i < 20; ++i) {
    auto window = std::make_unique<QWidget>();
    window->resize(320, 340);
    auto* box = new PictureBox(window.get());
    box->setGeometry(QRect(QPoint(72, 40), kBoxSize));
    window->show();
    box->SetPicture(animated);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->IsAnimating(); }, 30000));
    QTest::qWait(i % 4 * 10);
    if (i % 2 == 0)
      delete box;
    else
      window.reset();
  }
}

TEST(PictureBoxLifecycleTest, HidingStopsTheAnimationAndShowingResumesIt) {
  PictureBox box;
  box.resize(kBoxSize);
  ASSERT_TRUE(ShowAndWait(box));
  box.SetPicture(AnimatedGif());
  ASSERT_TRUE(QTest::qWaitFor([&] { return box.IsAnimating(); }, 30000));
  box.hide();
  EXPECT_FALSE(box.IsAnimating());
  EXPECT_TRUE(box.HasPicture());
  box.show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return box.IsAnimating(); }, 30000));
}

}  // namespace
