// The GIF frame cursor: composition against ImageMagick's coalesced frames,
// delays, transparency, clipping, out-of-table indices, disposal and looping,
// and frames that stay as they were shown while the cursor moves on.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "picture/budget.h"
#include "picture/gif_cursor.h"
#include "picture/gif_stream.h"
#include "picture/picture.h"
#include "picture/pixel.h"
#include "tests/picture/picture_test_support.h"

namespace {

std::unique_ptr<const Picture> Decode(const ByteVector& bytes) {
  return DecodePicture(bytes.data(), bytes.size());
}

// The fixture animation: 4 images on a 20 x 20 screen, with transparency and
// disposals 2 and 3. Its frames as ImageMagick composes them, and their delays.
constexpr int kAnimationFrames = 4;
constexpr int kAnimationDelays[kAnimationFrames] = {50, 100, 200, 50};  // 0, 10, 20, 5 cs

std::vector<Image> AnimationReference() {
  std::vector<Image> frames;
  for (int i = 0; i < kAnimationFrames; ++i)
    frames.push_back(ReadFixturePam("animation-" + std::to_string(i) + ".pam"));
  return frames;
}

// Fully transparent pixels match whatever colour they carry.
std::string FrameDifference(ImageView actual, ImageView expected) {
  return FirstDifference(actual, expected, /*ignoreClear=*/true);
}

// The ways to walk a GIF's frames: the picture's own cursor, which keeps the
// composed frames of a small animation, and a cursor that composes every
// frame afresh on every pass.
struct CursorKind {
  const char* name;
  std::int64_t keptFrameBytes;
};

const CursorKind kCursorKinds[] = {{"kept", kMaxGifKeptFrameBytes}, {"afresh", 0}};

class GifCursorKindTest : public testing::TestWithParam<CursorKind> {
 protected:
  std::unique_ptr<FrameCursor> Cursor(const ByteVector& bytes) const {
    std::shared_ptr<const GifStream> stream = ScanGif(bytes.data(), bytes.size());
    if (!stream) return nullptr;
    return std::make_unique<GifCursor>(stream, GetParam().keptFrameBytes);
  }
};

TEST(GifTest, AnimationIsAnAnimatedPictureOfTheScreenSize) {
  auto picture = Decode(ReadFixture("animation.gif"));
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(picture->IsAnimated());
  EXPECT_EQ(picture->Size(), (PictureSize{20, 20}));
  EXPECT_EQ(FrameDifference(picture->Frames()->Current(), AnimationReference()[0]), "");
}

// Three times round: each frame matches the reference when shown (the file
// asks to play once; the cursor loops regardless).
TEST_P(GifCursorKindTest, FramesMatchCoalescedReference) {
  const std::vector<Image> reference = AnimationReference();
  auto cursor = Cursor(ReadFixture("animation.gif"));
  ASSERT_NE(cursor, nullptr);
  for (int step = 0; step < 3 * kAnimationFrames; ++step) {
    const int i = step % kAnimationFrames;
    EXPECT_EQ(FrameDifference(cursor->Current(), reference[i]), "") << "step " << step;
    EXPECT_EQ(cursor->DelayMs(), kAnimationDelays[i]) << "step " << step;
    cursor->Advance();
  }
}

INSTANTIATE_TEST_SUITE_P(Cursors, GifCursorKindTest, testing::ValuesIn(kCursorKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GifTest, CursorsAreIndependent) {
  const std::vector<Image> reference = AnimationReference();
  auto picture = Decode(ReadFixture("animation.gif"));
  ASSERT_NE(picture, nullptr);
  auto first = picture->Frames();
  auto second = picture->Frames();
  first->Advance();
  EXPECT_EQ(FrameDifference(first->Current(), reference[1]), "");
  EXPECT_EQ(FrameDifference(second->Current(), reference[0]), "");
}

// A cursor that keeps its composed frames shows, pass after pass, exactly what
// one composing every frame afresh shows (disposal 2 and 3 and transparency
// included).
TEST(GifTest, KeptFramesMatchFramesComposedAfresh) {
  const ByteVector bytes = ReadFixture("animation.gif");
  const auto stream = ScanGif(bytes.data(), bytes.size());
  ASSERT_NE(stream, nullptr);
  const std::size_t count = stream->frames.size();
  ASSERT_EQ(count, std::size_t{kAnimationFrames});
  GifCursor kept(stream), afresh(stream, /*keptFrameBytes=*/0);
  for (std::size_t step = 0; step < 3 * count; ++step) {
    SCOPED_TRACE(step);
    ASSERT_EQ(FirstDifference(kept.Current(), afresh.Current()), "");
    EXPECT_EQ(kept.DelayMs(), afresh.DelayMs());
    kept.Advance();
    afresh.Advance();
  }
}

// The animation thread and the painting thread each own a cursor of the same
// picture; the run under ThreadSanitizer checks that they share nothing mutable.
TEST(GifTest, CursorsOnTwoThreads) {
  for (const char* file : {"animation.gif", "still.jpg"}) {
    auto picture = Decode(ReadFixture(file));
    ASSERT_NE(picture, nullptr) << file;
    Image last[2];
    auto walk = [&](int who) {
      auto cursor = picture->Frames();
      for (int i = 0; i < 8; ++i) {
        last[who] = cursor->Current().Copy();  // what a painter keeps
        cursor->Advance();
      }
    };
    std::thread animation(walk, 0), painting(walk, 1);
    animation.join();
    painting.join();
    EXPECT_EQ(FirstDifference(last[0], last[1]), "") << file;
  }
}

// Colours 0 red, 1 green; 2 and 3 lie beyond the 2-colour table.
constexpr std::uint32_t kRed = OpaquePixel(255, 0, 0), kGreen = OpaquePixel(0, 255, 0);

TEST(GifTest, TransparencyClippingAndIndicesBeyondTable) {
  GifRecipe recipe;
  recipe.width = 4;
  recipe.height = 3;
  recipe.palette = {kRed, kGreen};
  recipe.images.push_back({0, 0, 4, 3, ByteVector(12, 0)});  // all red
  // A 3 x 2 image at (2, 1): it reaches 1 pixel beyond the right edge and the
  // bottom. Index 1 is transparent, 3 is beyond the table.
  GifImageRecipe over{2, 1, 3, 2, {0, 1, 0, 3, 0, 1}};
  over.transparent = 1;
  recipe.images.push_back(over);
  recipe.images.push_back({0, 0, 1, 1, {1}});  // green at (0, 0), opaque this time
  auto picture = Decode(BuildGif(recipe).bytes);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Size(), (PictureSize{4, 3}));
  auto cursor = picture->Frames();
  cursor->Advance();
  const ImageView frame = cursor->Current();
  EXPECT_EQ(PixelAt(frame, 2, 1), kRed);
  EXPECT_EQ(PixelAt(frame, 3, 1), kRed);  // transparent index: red below stays
  EXPECT_EQ(PixelAt(frame, 2, 2), kRed);  // index 3: red below stays
  cursor->Advance();
  EXPECT_EQ(PixelAt(cursor->Current(), 0, 0), kGreen);
  cursor->Advance();  // back to the first image, on a clear canvas
  EXPECT_EQ(PixelAt(cursor->Current(), 0, 0), kRed);
}

// What the second image's disposal leaves at (0, 0) for the third image: a
// red first image under a green second one at (0, 0), then a third image
// elsewhere. Disposal methods beyond 3 are undefined and keep the image.
TEST(GifTest, DisposalOfAnImageBeforeTheNext) {
  const struct {
    int disposal;
    std::uint32_t left;
  } cases[] = {{0, kGreen}, {1, kGreen}, {2, 0},      {3, kRed},
               {4, kGreen}, {5, kGreen}, {6, kGreen}, {7, kGreen}};
  for (const auto& c : cases) {
    SCOPED_TRACE("disposal " + std::to_string(c.disposal));
    GifRecipe recipe;
    recipe.width = 2;
    recipe.height = 1;
    recipe.palette = {kRed, kGreen};
    recipe.images.push_back({0, 0, 2, 1, {0, 0}});
    GifImageRecipe green{0, 0, 1, 1, {1}};
    green.disposal = c.disposal;
    recipe.images.push_back(green);
    recipe.images.push_back({1, 0, 1, 1, {1}});
    auto picture = Decode(BuildGif(recipe).bytes);
    ASSERT_NE(picture, nullptr);
    auto cursor = picture->Frames();
    cursor->Advance();
    EXPECT_EQ(PixelAt(cursor->Current(), 0, 0), kGreen);
    cursor->Advance();
    EXPECT_EQ(PixelAt(cursor->Current(), 0, 0), c.left);
    EXPECT_EQ(PixelAt(cursor->Current(), 1, 0), kGreen);
  }
}

TEST(GifTest, OneImageIsStill) {
  GifRecipe recipe;
  recipe.width = 2;
  recipe.height = 2;
  recipe.palette = {kRed, kGreen};
  GifImageRecipe image{0, 0, 2, 1, {0, 1}};
  image.delayCs = 7;
  recipe.images.push_back(image);
  auto picture = Decode(BuildGif(recipe).bytes);
  ASSERT_NE(picture, nullptr);
  EXPECT_FALSE(picture->IsAnimated());
  auto cursor = picture->Frames();
  EXPECT_EQ(cursor->DelayMs(), 70);
  EXPECT_EQ(PixelAt(cursor->Current(), 1, 0), kGreen);
  EXPECT_EQ(PixelAlpha(PixelAt(cursor->Current(), 0, 1)), 0u);  // never covered
  cursor->Advance();
  EXPECT_EQ(PixelAt(cursor->Current(), 1, 0), kGreen);
}

}  // namespace
