// The picture box's model on its own, over a surface that records what it is
// given: a picture set is composed at once and shown at the next repaint, an
// animation starts at the first paint and puts its frames from its own
// thread, and replacing the picture, a new look or the model's end stop and
// join that thread first, after which nothing more reaches the surface; a
// surface that waits for the screen before a frame never holds up a paint,
// and a stop cuts its wait short.
// Run under ThreadSanitizer too: the thread shares only the locked canvas.
#include "app/core/picture_box_model.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stop_token>
#include <thread>
#include <vector>

#include "picture/pixel.h"
#include "tests/picture/picture_test_support.h"

namespace {

constexpr std::uint32_t kRed = OpaquePixel(255, 0, 0), kBlue = OpaquePixel(0, 0, 255);
constexpr std::uint32_t kFace = 0xF0F0F0;

// A surface that keeps the colour of the box's top-left screen pixel as each
// put leaves it, and the scale it was put at.
class RecordingSurface : public BoxSurface {
 public:
  void Put(const BoxCanvas& canvas, const Rect& area) override {
    std::lock_guard lock(mutex_);
    EXPECT_FALSE(area.IsEmpty());
    EXPECT_EQ(Intersect(area, canvas.Area()), area);
    puts_.push_back({canvas.PixelAt(0, 0), canvas.Scale().Dpi()});
  }
  void RepaintLater() override { ++repaints; }

  struct Put_ {
    std::uint32_t topLeft;
    int dpi;
  };
  std::vector<Put_> Puts() {
    std::lock_guard lock(mutex_);
    return puts_;
  }

  int repaints = 0;  // the event-loop thread's

 private:
  std::mutex mutex_;
  std::vector<Put_> puts_;
};

Bytes Gif(const std::vector<int>& frameColours, int delayCs) {
  GifRecipe recipe;
  recipe.width = 4;
  recipe.height = 4;
  recipe.palette = {kRed, kBlue};
  for (int colour : frameColours)
    recipe.images.push_back({0, 0, 4, 4, ByteVector(16, std::uint8_t(colour)), delayCs});
  const ByteVector bytes = BuildGif(recipe).bytes;
  return Bytes(bytes.data(), bytes.size());
}

std::uint32_t PaintedTopLeft(PictureBoxModel& model) {
  std::uint32_t pixel = 0;
  model.Paint([&](const BoxCanvas& canvas) { pixel = canvas.PixelAt(0, 0); });
  return pixel;
}

bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 3000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

const BoxLook kLook{{0, 0, 20, 20}, DisplayScale(), kFace};

TEST(PictureBoxModelTest, AStillPictureIsComposedAtOnceAndShownAtTheNextRepaint) {
  RecordingSurface surface;
  PictureBoxModel model(surface);
  model.SetLook(kLook);
  const int repaintsBefore = surface.repaints;
  model.SetPicture(Gif({0}, 0));
  EXPECT_TRUE(model.HasPicture());
  EXPECT_EQ(surface.repaints, repaintsBefore + 1);
  EXPECT_EQ(PaintedTopLeft(model), kRed);
  EXPECT_FALSE(model.IsAnimating());
  model.SetPicture(Bytes("GIF89a??", 8));
  EXPECT_FALSE(model.HasPicture());
  EXPECT_EQ(PaintedTopLeft(model), 0xFF000000u | kFace);
  EXPECT_TRUE(surface.Puts().empty());  // nothing is drawn but through the paints
}

TEST(PictureBoxModelTest, AnAnimationStartsAtThePaintAndStopsBeforeThePictureGoes) {
  RecordingSurface surface;
  PictureBoxModel model(surface);
  model.SetLook(kLook);
  model.SetPicture(Gif({0, 1}, 1));
  EXPECT_FALSE(model.IsAnimating());
  EXPECT_EQ(PaintedTopLeft(model), kRed);
  EXPECT_TRUE(model.IsAnimating());
  EXPECT_TRUE(WaitFor([&] {
    const auto puts = surface.Puts();
    return puts.size() >= 3 && puts.back().topLeft != puts[puts.size() - 2].topLeft;
  }));
  model.SetPicture(Bytes());
  EXPECT_FALSE(model.IsAnimating());
  const std::size_t puts = surface.Puts().size();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(surface.Puts().size(), puts) << "a frame was put after the picture went";
  EXPECT_EQ(PaintedTopLeft(model), 0xFF000000u | kFace);
}

// No frame reaches the surface at the old scale once the new look is set; the
// frame held is composed again at once, and the animation goes on from the
// next paint.
TEST(PictureBoxModelTest, ANewLookStopsTheAnimationAndRecomposesAtTheNewScale) {
  RecordingSurface surface;
  PictureBoxModel model(surface);
  model.SetLook(kLook);
  model.SetPicture(Gif({0, 1}, 1));
  PaintedTopLeft(model);
  ASSERT_TRUE(WaitFor([&] { return surface.Puts().size() >= 2; }));
  BoxLook doubled = kLook;
  doubled.scale = DisplayScale::FromDpi(192);
  doubled.visible = {0, 0, 40, 40};
  const int repaintsBefore = surface.repaints;
  model.SetLook(doubled);
  EXPECT_FALSE(model.IsAnimating());
  EXPECT_EQ(surface.repaints, repaintsBefore + 1);
  const std::size_t before = surface.Puts().size();
  std::uint32_t corner = 0;
  model.Paint([&](const BoxCanvas& canvas) {
    EXPECT_EQ(canvas.Area(), doubled.visible);
    corner = canvas.PixelAt(7, 7);  // picture pixel (3, 3) at twice the size
  });
  EXPECT_TRUE(corner == kRed || corner == kBlue);
  EXPECT_TRUE(model.IsAnimating());
  ASSERT_TRUE(WaitFor([&] { return surface.Puts().size() >= before + 2; }));
  const auto puts = surface.Puts();
  for (std::size_t i = before; i < puts.size(); ++i) EXPECT_EQ(puts[i].dpi, 192) << i;
  model.SetLook(doubled);  // the same look: nothing stops
  EXPECT_TRUE(model.IsAnimating());
}

TEST(PictureBoxModelTest, TheModelsEndJoinsARunningAnimation) {
  RecordingSurface surface;
  {
    PictureBoxModel model(surface);
    model.SetLook(kLook);
    model.SetPicture(Gif({0, 1, 0, 1}, 0));
    PaintedTopLeft(model);
    ASSERT_TRUE(WaitFor([&] { return !surface.Puts().empty(); }));
  }
  const std::size_t puts = surface.Puts().size();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(surface.Puts().size(), puts);
}

// A surface like a compositor that holds every buffer: each frame waits until
// the test releases one, or until it is told to stop.
class HoldingSurface : public RecordingSurface {
 public:
  void AwaitFrame(std::stop_token stop) override {
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.notify_all();
    changed_.wait(lock, stop, [this] { return released_ > 0; });
    if (released_ > 0) --released_;
    --waiting_;
  }
  // Waits until the animation thread waits for a buffer.
  bool WaitsForABuffer() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [this] { return waiting_ > 0; });
  }
  void ReleaseOne() {
    std::lock_guard lock(mutex_);
    ++released_;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable_any changed_;
  int waiting_ = 0;
  int released_ = 0;
};

TEST(PictureBoxModelTest, AFrameWaitingForTheScreenHoldsUpNoPaintAndAStopEndsTheWait) {
  HoldingSurface surface;
  PictureBoxModel model(surface);
  model.SetLook(kLook);
  model.SetPicture(Gif({0, 1}, 0));
  PaintedTopLeft(model);
  ASSERT_TRUE(surface.WaitsForABuffer());
  // The event-loop thread paints while the frame waits: the canvas is free.
  for (int i = 0; i < 3; ++i) PaintedTopLeft(model);
  EXPECT_TRUE(surface.Puts().empty());
  // A released buffer lets exactly that frame through.
  surface.ReleaseOne();
  ASSERT_TRUE(WaitFor([&] { return surface.Puts().size() == 1; }));
  ASSERT_TRUE(surface.WaitsForABuffer());
  // Stopping does not wait for a buffer that never comes.
  model.StopAnimation();
  EXPECT_FALSE(model.IsAnimating());
  EXPECT_EQ(surface.Puts().size(), 1u);
}

// The bytes stay as received, in the very block the lookup handed over, with
// the account and what the description needs; bytes that give no picture are
// not kept.
TEST(PictureBoxModelTest, KeepsTheReceivedBytesOnceWithWhatDescribesThem) {
  RecordingSurface surface;
  PictureBoxModel model(surface);
  EXPECT_EQ(model.Facts(), PictureFacts());
  EXPECT_EQ(model.PictureBytes(), nullptr);
  Bytes gif = Gif({0, 1, 0}, 1);
  const Bytes expected = gif;
  const unsigned char* block = gif.data();
  model.SetPicture(std::move(gif), Text("10006"));
  ASSERT_NE(model.PictureBytes(), nullptr);
  EXPECT_EQ(model.PictureBytes()->data(), block);
  EXPECT_EQ(*model.PictureBytes(), expected);
  EXPECT_EQ(model.Account(), Text("10006"));
  EXPECT_EQ(model.Facts(), (PictureFacts{PictureFormat::Gif, {4, 4}, 3}));

  const auto held = model.PictureBytes();  // a save in progress keeps its bytes
  model.SetPicture(Bytes("<html>", 6), Text("10010"));
  EXPECT_EQ(model.PictureBytes(), nullptr);
  EXPECT_EQ(model.Account(), Text());
  EXPECT_EQ(model.Facts(), PictureFacts());
  EXPECT_TRUE(model.CurrentFrame().IsNull());
  EXPECT_EQ(*held, expected);
}

// The frame for the clipboard is the whole picture at natural size, taken
// while the animation thread moves on: always one whole frame, never half of
// two.
TEST(PictureBoxModelTest, TheCurrentFrameIsAWholeFrameWhileTheAnimationRuns) {
  RecordingSurface surface;
  PictureBoxModel model(surface);
  model.SetLook({{0, 0, 2, 2}, DisplayScale(), kFace});  // shows less than the picture
  model.SetPicture(Gif({0, 1}, 0));
  const Image still = model.CurrentFrame();
  ASSERT_FALSE(still.IsNull());
  EXPECT_EQ(still.View().Width(), 4);
  EXPECT_EQ(PixelAt(still.View(), 3, 3), kRed);
  PaintedTopLeft(model);
  ASSERT_TRUE(model.IsAnimating());
  std::set<std::uint32_t> seen;
  for (int i = 0; i < 2000 && seen.size() < 2; ++i) {
    const Image frame = model.CurrentFrame();
    ASSERT_EQ(frame.View().Width(), 4);
    ASSERT_EQ(frame.View().Height(), 4);
    const std::uint32_t first = PixelAt(frame.View(), 0, 0);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) ASSERT_EQ(PixelAt(frame.View(), x, y), first);
    seen.insert(first);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(seen, (std::set<std::uint32_t>{kRed, kBlue}));
}

}  // namespace
