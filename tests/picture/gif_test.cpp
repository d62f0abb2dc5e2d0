// The GIF frame cursor: composition against ImageMagick's coalesced frames,
// delays, transparency, clipping, out-of-table indices and looping.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "app/picture/gif_cursor.h"
#include "app/picture/gif_stream.h"
#include "app/picture/picture.h"
#include "tests/picture/picture_test_support.h"

namespace {

// Fully transparent pixels match whatever colour they carry.
void ExpectSameFrame(const QImage& actual, const QImage& expected, const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  ASSERT_EQ(actual.format(), QImage::Format_ARGB32_Premultiplied) << what;
  int mismatches = 0;
  for (int y = 0; y < expected.height(); ++y)
    for (int x = 0; x < expected.width(); ++x) {
      const QRgb a = actual.pixel(x, y), e = expected.pixel(x, y);
      if (qAlpha(a) == 0 && qAlpha(e) == 0) continue;
      if (a != e && mismatches++ < 5)
        ADD_FAILURE() << what << " at (" << x << "," << y << "): " << std::hex << a
                      << " instead of " << e;
    }
  EXPECT_EQ(mismatches, 0) << what;
}

std::unique_ptr<const Picture> Decode(const ByteVector& bytes) {
  return DecodePicture(bytes.data(), bytes.size());
}

TEST(GifTest, FramesMatchCoalescedReference) {
  const ByteVector bytes = ReadFixture("animation.gif");
  auto picture = Decode(bytes);
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(picture->IsAnimated());
  EXPECT_EQ(picture->Size(), QSize(20, 20));
  const int delays[] = {50, 100, 200, 50};  // 0, 10, 20 and 5 hundredths
  auto cursor = picture->Frames();
  // Twice round: the file asks to play once, the cursor loops regardless.
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 4; ++i) {
      const std::string name = "animation-" + std::to_string(i) + ".png";
      ExpectSameFrame(cursor->Current(), ReadFixtureImage(name), name);
      EXPECT_EQ(cursor->DelayMs(), delays[i]) << name;
      cursor->Advance();
    }
}

TEST(GifTest, CursorsAreIndependentAndCopiesStay) {
  const ByteVector bytes = ReadFixture("animation.gif");
  auto picture = Decode(bytes);
  ASSERT_NE(picture, nullptr);
  auto first = picture->Frames();
  auto second = picture->Frames();
  const QImage shown = first->Current();  // a painter's copy of frame 0
  first->Advance();
  ExpectSameFrame(shown, ReadFixtureImage("animation-0.png"), "copy held while advancing");
  ExpectSameFrame(first->Current(), ReadFixtureImage("animation-1.png"), "first cursor");
  ExpectSameFrame(second->Current(), ReadFixtureImage("animation-0.png"), "second cursor");
}

// A cursor that keeps its composed frames shows, pass after pass, exactly what
// one composing every frame afresh shows (disposal 2 and 3 and transparency
// included), and a frame handed out stays as it was while the cursor moves on.
TEST(GifTest, KeptFramesMatchFramesComposedAfresh) {
  const ByteVector bytes = ReadFixture("animation.gif");
  const auto stream = ScanGif(bytes.data(), bytes.size());
  ASSERT_NE(stream, nullptr);
  const std::size_t count = stream->frames.size();
  ASSERT_EQ(count, 4u);
  GifCursor kept(stream), afresh(stream, /*keptFrameBytes=*/0);
  const QImage firstShown = kept.Current().copy();
  const QImage firstHeld = kept.Current();  // a painter's copy, sharing the kept frame
  for (std::size_t step = 0; step < 3 * count; ++step) {
    SCOPED_TRACE(step);
    ASSERT_EQ(kept.Current(), afresh.Current());
    EXPECT_EQ(kept.DelayMs(), afresh.DelayMs());
    kept.Advance();
    afresh.Advance();
  }
  EXPECT_EQ(firstHeld, firstShown);
}

// The animation thread and the painting thread each own a cursor of the same
// picture; the run under ThreadSanitizer checks that they share nothing mutable.
TEST(GifTest, CursorsOnTwoThreads) {
  for (const char* file : {"animation.gif", "still.jpg"}) {
    const ByteVector bytes = ReadFixture(file);
    auto picture = Decode(bytes);
    ASSERT_NE(picture, nullptr) << file;
    QImage last[2];
    auto walk = [&](int who) {
      auto cursor = picture->Frames();
      for (int i = 0; i < 8; ++i) {
        last[who] = cursor->Current();  // what a painter keeps
        cursor->Advance();
      }
    };
    std::thread animation(walk, 0), painting(walk, 1);
    animation.join();
    painting.join();
    EXPECT_EQ(last[0], last[1]) << file;
  }
}

// Colours 0 red, 1 green; 2 and 3 lie beyond the 2-colour table.
constexpr QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0);

TEST(GifTest, TransparencyClippingAndIndicesBeyondTable) {
  GifSpec spec;
  spec.width = 4;
  spec.height = 3;
  spec.palette = {kRed, kGreen};
  spec.images.push_back({0, 0, 4, 3, ByteVector(12, 0)});  // all red
  // A 3 x 2 image at (2, 1): it reaches 1 pixel beyond the right edge and the
  // bottom. Index 1 is transparent, 3 is beyond the table.
  GifImageSpec over{2, 1, 3, 2, {0, 1, 0, 3, 0, 1}};
  over.transparent = 1;
  spec.images.push_back(over);
  spec.images.push_back({0, 0, 1, 1, {1}});  // green at (0, 0), opaque this time
  const ByteVector bytes = BuildGif(spec).bytes;
  auto picture = Decode(bytes);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Size(), QSize(4, 3));
  auto cursor = picture->Frames();
  cursor->Advance();
  const QImage frame = cursor->Current();
  EXPECT_EQ(frame.pixel(2, 1), kRed);
  EXPECT_EQ(frame.pixel(3, 1), kRed);  // transparent index: red below stays
  EXPECT_EQ(frame.pixel(2, 2), kRed);  // index 3: red below stays
  cursor->Advance();
  EXPECT_EQ(cursor->Current().pixel(0, 0), kGreen);
  cursor->Advance();  // back to the first image, on a clear canvas
  EXPECT_EQ(cursor->Current().pixel(0, 0), kRed);
}

TEST(GifTest, OneImageIsStill) {
  GifSpec spec;
  spec.width = 2;
  spec.height = 2;
  spec.palette = {kRed, kGreen};
  GifImageSpec image{0, 0, 2, 1, {0, 1}};
  image.delay_cs = 7;
  spec.images.push_back(image);
  const ByteVector bytes = BuildGif(spec).bytes;
  auto picture = Decode(bytes);
  ASSERT_NE(picture, nullptr);
  EXPECT_FALSE(picture->IsAnimated());
  auto cursor = picture->Frames();
  EXPECT_EQ(cursor->DelayMs(), 70);
  EXPECT_EQ(cursor->Current().pixel(1, 0), kGreen);
  EXPECT_EQ(qAlpha(cursor->Current().pixel(0, 1)), 0);  // never covered
  cursor->Advance();
  EXPECT_EQ(cursor->Current().pixel(1, 0), kGreen);
}

}  // namespace
