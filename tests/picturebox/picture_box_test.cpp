// What the picture box shows: still pictures at their natural size from the
// top-left corner over the background, nothing for bytes that are no picture,
// a repaint only in the next event pass, and an animated GIF that plays.
#include <gtest/gtest.h>

#include <QPalette>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "app/qt/picture_box.h"
#include "fixtures.h"

namespace {

using namespace boxtest;

const QSize kBoxSize(208, 288);

QColor Background(const QWidget& box) { return box.palette().color(QPalette::Button); }

class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

struct StillCase {
  const char* name;
  Bytes bytes;
  QImage shown;
};

std::vector<StillCase> StillCases() {
  const QImage small = Pattern({20, 10});
  const QImage big = Pattern({300, 400});
  const QSize gifSize(16, 16);
  GifFrame holes = SolidFrame(gifSize, kBlue, 0);
  holes.transparentIndex = kWhite;
  for (std::size_t i = 0; i < holes.pixels.size(); i += 3) holes.pixels[i] = kWhite;
  return {
      {"small bitmap", Encode(small, "BMP"), small},
      {"bitmap larger than the box", Encode(big, "BMP"), big},
      {"GIF with a transparent colour", MakeGif(gifSize, {holes}), GifFrameImage(gifSize, holes)},
  };
}

TEST(PictureBoxTest, ShowsAStillPictureAtNaturalSizeFromTheTopLeftClipped) {
  for (const StillCase& c : StillCases()) {
    SCOPED_TRACE(c.name);
    PictureBox box;
    box.resize(kBoxSize);
    ASSERT_TRUE(ShowAndWait(box));
    box.SetPicture(c.bytes);
    EXPECT_TRUE(box.HasPicture());
    EXPECT_EQ(ShowsEventually(box, Expected(kBoxSize, Background(box), c.shown)), "");
    EXPECT_FALSE(box.IsAnimating());
    EXPECT_EQ(box.focusPolicy(), Qt::NoFocus);
  }
}

TEST(PictureBoxTest, EmptyOrUnrecognisedBytesLeaveOnlyTheBackground) {
  const Bytes still = Encode(Pattern({40, 40}), "BMP");
  const Bytes animated = MakeGif({8, 8}, {SolidFrame({8, 8}, kRed, 1), SolidFrame({8, 8}, kBlue, 1)});
  const std::string html = "<html><body>Not Found</body></html>";
  const Bytes gif = MakeGif({8, 8}, {SolidFrame({8, 8}, kGreen, 0)});
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty", Bytes()},
      {"five bytes", Bytes("GIF89", 5)},
      {"PNG", Encode(Pattern({40, 40}), "PNG")},
      {"HTML page", Bytes(html.data(), html.size())},
      {"truncated GIF", Bytes(gif.data(), 13)},
  };
  for (const auto& c : cases) {
    for (const Bytes* before : {&still, &animated}) {
      SCOPED_TRACE(std::string(c.name) + (before == &still ? " after a still" : " after an animation"));
      PictureBox box;
      box.resize(kBoxSize);
      ASSERT_TRUE(ShowAndWait(box));
      box.SetPicture(*before);
      ASSERT_TRUE(box.HasPicture());
      ASSERT_TRUE(QTest::qWaitFor([&] { return Shot(box).pixelColor(1, 1) != Background(box); }, 30000));
      box.SetPicture(c.bytes);
      EXPECT_FALSE(box.HasPicture());
      EXPECT_FALSE(box.IsAnimating());
      EXPECT_EQ(ShowsEventually(box, Expected(kBoxSize, Background(box), QImage())), "");
    }
  }
}

TEST(PictureBoxTest, NewPictureIsPaintedInTheNextEventPassNotAtOnce) {
  QWidget window;
  window.resize(320, 340);
  auto* box = new PictureBox(&window);
  box->setGeometry(QRect(QPoint(72, 40), kBoxSize));
  PaintCounter counter;
  box->installEventFilter(&counter);
  ASSERT_TRUE(ShowAndWait(window));
  ASSERT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 30000));

  const QImage picture = Pattern({30, 50});
  const int paintsBefore = counter.paints;
  box->SetPicture(Encode(picture, "BMP"));
  EXPECT_EQ(counter.paints, paintsBefore);
  EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > paintsBefore; }, 30000));
  EXPECT_EQ(ShowsEventually(*box, Expected(kBoxSize, Background(*box), picture)), "");
}

TEST(PictureBoxTest, AnimatedGifPlaysEveryFrameAndStartsOverForEver) {
  // Delays of 0 and a repetition count asking for one play: each frame stays
  // 50 ms and the animation repeats anyway.
  const QSize size(12, 12);
  const Bytes gif = MakeGif(
      size, {SolidFrame(size, kRed, 0), SolidFrame(size, kGreen, 0), SolidFrame(size, kBlue, 0)},
      /*loopCount=*/1);
  PictureBox box;
  box.resize(kBoxSize);
  ASSERT_TRUE(ShowAndWait(box));
  box.SetPicture(gif);
  ASSERT_TRUE(box.HasPicture());

  const QColor background = Background(box);
  std::vector<QColor> seen;  // the colours shown, each change once
  const std::vector<QColor> twoRounds = {GifColour(kRed), GifColour(kGreen), GifColour(kBlue),
                                         GifColour(kRed), GifColour(kGreen)};
  auto playedTwoRounds = [&] {
    const QImage shot = Shot(box);
    EXPECT_EQ(shot.pixelColor(100, 100), background);
    const QColor now = shot.pixelColor(5, 5);
    if (now != background && (seen.empty() || seen.back() != now)) seen.push_back(now);
    // Frames may be missed on a busy machine; look for the rounds anywhere.
    auto from = seen.begin();
    for (const QColor& wanted : twoRounds) {
      from = std::find(from, seen.end(), wanted);
      if (from == seen.end()) return false;
      ++from;
    }
    return true;
  };
  EXPECT_TRUE(QTest::qWaitFor(playedTwoRounds, 60000));
  // Qt's rendering is read at once, so the first paint is seen for sure; the
  // X server's copy may already have moved on when it is first read.
  if (!OnX11()) {
    EXPECT_EQ(seen.front(), GifColour(kRed));
  }
  EXPECT_TRUE(box.IsAnimating());
  for (const QColor& colour : seen)
    EXPECT_TRUE(colour == GifColour(kRed) || colour == GifColour(kGreen) ||
                colour == GifColour(kBlue))
        << colour.name().toStdString();
}

}  // namespace
