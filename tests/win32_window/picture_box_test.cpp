// ShowPicture on Windows: the composition over the button face (premultiplied
// alpha), the pixels on screen for still pictures at the session's display
// scale (nearest neighbour, clipped at the box and at the window's edge), a
// new scale (WM_DPICHANGED) taking effect with no frame of the old one after
// it, and the animation thread's life: it starts at the first
// paint, keeps drawing while the event-loop thread is blocked, puts only the
// area that changed on the screen and still leaves whole frames there, and is
// stopped and joined before the picture is replaced and before the box goes.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "app/core/box_canvas.h"
#include "app/core/form.h"
#include "app/win32/gdi_canvas.h"
#include "app/win32/rect_conversion.h"
#include "picture/pixel.h"
#include "tests/picture/picture_test_support.h"
#include "win32_test_support.h"

namespace {

using win32test::AsBytes;
using win32test::Shot;
using win32test::WindowTest;

TEST(GdiCanvasTest, DrawsOnlyTheAreaAskedFor) {
  ImageBuffer frame = ImageBuffer::Allocate(6, 5);
  ASSERT_FALSE(frame.IsNull());
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x) frame.MutableRow(y)[x] = OpaquePixel(x, y, 9);
  }
  BoxCanvas canvas;
  canvas.Reset({0, 0, 6, 5}, DisplayScale(), 0);
  canvas.Compose(frame.View());

  const RECT areas[] = {{2, 1, 5, 3}, {0, 4, 6, 5}, {5, 0, 9, 9}, {3, 3, 3, 4}};
  for (const RECT& area : areas) {
    // A bitmap in memory as the device, all one marker colour.
    win32test::DibCanvas device(6, 5);
    ASSERT_TRUE(device.ok());
    std::uint32_t* pixels = device.bits();
    std::fill(pixels, pixels + 30, 0x00123456u);
    DrawCanvas(device.dc(), canvas, FromRECT(area));
    GdiFlush();
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 6; ++x) {
        const bool inside = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
        EXPECT_EQ(pixels[y * 6 + x] & 0xFFFFFF,
                  inside ? canvas.PixelAt(x, y) & 0xFFFFFF : 0x123456u)
            << "area " << area.left << "," << area.top << " - " << area.right << "," << area.bottom
            << " at " << x << "," << y;
      }
    }
  }
}

// A 32-bit icon of `size` x `size` whose pixels are `bgra(x, y)` (straight
// alpha, as icons store them).
template <typename Colour>
std::string Icon32(int size, Colour bgra) {
  std::string image;
  auto dword = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) image += static_cast<char>(v >> (8 * i));
  };
  auto word = [&](std::uint16_t v) {
    image += static_cast<char>(v);
    image += static_cast<char>(v >> 8);
  };
  dword(40);
  dword(static_cast<std::uint32_t>(size));
  dword(static_cast<std::uint32_t>(2 * size));
  word(1);
  word(32);
  for (int i = 0; i < 6; ++i) dword(0);
  for (int y = size - 1; y >= 0; --y) {
    for (int x = 0; x < size; ++x) dword(bgra(x, y));
  }
  image += std::string(static_cast<std::size_t>((size + 31) / 32 * 4 * size), '\0');
  std::string file;
  auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) file += static_cast<char>(v >> (8 * i));
  };
  put(0, 2), put(1, 2), put(1, 2);
  put(static_cast<std::uint32_t>(size), 1), put(static_cast<std::uint32_t>(size), 1), put(0, 1),
      put(0, 1);
  put(1, 2), put(32, 2), put(static_cast<std::uint32_t>(image.size()), 4), put(22, 4);
  return file + image;
}

// The picture pixel that nearest-neighbour sampling shows at screen pixel
// `device` at `scale`: the one under the screen pixel's centre. At whole
// scales, each picture pixel becomes an s x s block.
int PicturePixel(int device, DisplayScale scale) {
  return (2 * device + 1) * 96 / (2 * scale.Dpi());
}

// What the box should show for `frame` (or nothing) over `face`, at screen
// pixel (x, y) of the box at `scale`.
std::uint32_t Expected(const Image* frame, int x, int y, std::uint32_t face,
                       DisplayScale scale = win32test::SessionScale()) {
  x = PicturePixel(x, scale);
  y = PicturePixel(y, scale);
  if (!frame || x >= frame->Width() || y >= frame->Height()) return face;
  return BlendOver(frame->Row(y)[x], face) & 0xFFFFFF;
}

// Compares the box's pixels on screen with `frame` over the button face at
// `scale`, over the part of the box that shows.
void ExpectBoxShows(HWND box, const Image* frame, DisplayScale scale = win32test::SessionScale()) {
  const Shot shot = win32test::ShootClient(box);
  ASSERT_EQ(shot.width, scale.Scale(208));
  const RECT visible = win32test::VisibleClientRect(box);
  ASSERT_GT(visible.bottom, 0);
  const std::uint32_t face = win32test::FaceColour();
  int mismatches = 0;
  for (int y = 0; y < visible.bottom; ++y) {
    for (int x = 0; x < visible.right; ++x) {
      const std::uint32_t expected = Expected(frame, x, y, face, scale);
      if (shot.At(x, y) != expected && ++mismatches <= 3) {
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << shot.At(x, y)
                      << " instead of " << expected;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

class PictureBoxTest : public WindowTest {
 protected:
  void SetUp() override { Open(); }
  PictureBox& box() { return window->pictureBox(); }
  // Sets the picture and paints the box at once, as the next event pass would.
  void ShowNow(const std::string& bytes) {
    box().SetPicture(AsBytes(bytes));
    UpdateWindow(box().window());
  }
};

TEST_F(PictureBoxTest, StillPicturesShowOverTheButtonFaceWithTheirAlphaAndAreCutOff) {
  // An icon with every alpha level down its rows and colours across.
  const std::string translucent = Icon32(40, [](int x, int y) {
    const std::uint32_t alpha = static_cast<std::uint32_t>(y * 255 / 39);
    return alpha << 24 | static_cast<std::uint32_t>(x * 6) << 16 | 0x80u << 8 | 0x30u;
  });
  const struct {
    const char* name;
    std::string bytes;
  } rows[] = {
      {"translucent icon", translucent},
      {"bitmap", win32test::SampleBytes("10002")},
      {"JPEG larger than the box", win32test::SampleBytes("10009")},
      {"PCX", win32test::SampleBytes("10007")},
  };
  std::vector<Image> frames;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const Image& frame = frames.emplace_back(win32test::FirstFrame(row.bytes));
    ASSERT_FALSE(frame.IsNull());
    ShowNow(row.bytes);
    EXPECT_TRUE(box().HasPicture());
    EXPECT_FALSE(box().IsAnimating());
    ExpectBoxShows(box().window(), &frame);
  }
  // Partly transparent pixels really were there to blend.
  EXPECT_EQ(PixelAlpha(frames[0].Row(20)[5]), 130u);
  // The large one fills the part of the box that shows and more.
  EXPECT_GT(frames[2].Width(), 208);
  EXPECT_GT(frames[2].Height(), 288);
}

TEST_F(PictureBoxTest, AnEmptyOrUnknownAnswerShowsTheBackgroundOnly) {
  const std::string answers[] = {"", "<html>not found</html>", "\x89PNG\r\n\x1a\n0000", "BM",
                                 "GIF89a"};
  const std::string bitmap = win32test::SampleBytes("10002");
  for (const std::string& answer : answers) {
    ShowNow(bitmap);
    ASSERT_TRUE(box().HasPicture());
    ShowNow(answer);
    EXPECT_FALSE(box().HasPicture()) << answer;
    ExpectBoxShows(box().window(), nullptr);
  }
}

// The file that `recipe` describes.
std::string GifBytes(const GifRecipe& recipe) {
  const ByteVector bytes = BuildGif(recipe).bytes;
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(PictureBoxTest, AnAnimationStartsAtThePaintAndKeepsMovingWhileTheLoopIsBlocked) {
  box().SetPicture(AsBytes(win32test::RedGreenGif()));
  EXPECT_FALSE(box().IsAnimating()) << "not before the box is painted";
  UpdateWindow(box().window());
  ASSERT_TRUE(box().IsAnimating());
  // This thread handles no message from here on: only the animation thread draws.
  for (int round = 0; round < 3; ++round) {
    EXPECT_TRUE(win32test::ShowsWithoutMessages(box().window(), 0x00FF00)) << round;
    EXPECT_TRUE(win32test::ShowsWithoutMessages(box().window(), 0xFF0000)) << round;
  }
}

// A 20 x 20 GIF of four frames, 20 ms each: red, with a 3 x 3 green dot that
// moves down the diagonal, so that each frame changes two small areas only.
std::string MovingDotGif() {
  GifRecipe recipe;
  recipe.width = recipe.height = 20;
  recipe.palette = {OpaquePixel(255, 0, 0), OpaquePixel(0, 255, 0)};
  for (int k = 0; k < 4; ++k) {
    GifImageRecipe image;
    image.width = image.height = 20;
    image.pixels.assign(400, 0);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 3; ++x) image.pixels[(k * 5 + y) * 20 + k * 5 + x] = 1;
    }
    image.delayCs = 2;
    recipe.images.push_back(image);
  }
  return GifBytes(recipe);
}

// Whether the box shows `frame` over the button face at `scale`, every pixel
// of it.
bool BoxShowsExactly(const Shot& shot, const Image& frame,
                     DisplayScale scale = win32test::SessionScale()) {
  const std::uint32_t face = win32test::FaceColour();
  const int reach = scale.Scale(40);
  for (int y = 0; y < shot.height && y < reach; ++y) {
    for (int x = 0; x < shot.width && x < reach; ++x) {
      if (shot.At(x, y) != Expected(&frame, x, y, face, scale)) return false;
    }
  }
  return true;
}

// The four frames of MovingDotGif, composed.
std::vector<Image> MovingDotFrames(const std::string& gif) {
  std::vector<Image> frames;
  auto picture = DecodePicture(reinterpret_cast<const unsigned char*>(gif.data()), gif.size());
  if (!picture || !picture->IsAnimated()) return frames;
  auto cursor = picture->Frames();
  for (int k = 0; k < 4; ++k, cursor->Advance()) frames.push_back(cursor->Current().Copy());
  return frames;
}

TEST_F(PictureBoxTest, AnAnimationDrawingChangedAreasOnlyShowsWholeFrames) {
  const std::string gif = MovingDotGif();
  const std::vector<Image> frames = MovingDotFrames(gif);
  ASSERT_EQ(frames.size(), 4u);
  for (int round = 0; round < 6; ++round) {
    ShowNow(gif);
    ASSERT_TRUE(box().IsAnimating());
    std::this_thread::sleep_for(std::chrono::milliseconds(150 + 37 * round));
    // Stops and joins the thread without painting: the screen keeps what the
    // thread drew last.
    box().SetPicture(AsBytes(gif));
    const Shot shot = win32test::ShootClient(box().window());
    const bool whole = std::any_of(frames.begin(), frames.end(), [&](const Image& frame) {
      return BoxShowsExactly(shot, frame);
    });
    EXPECT_TRUE(whole) << "round " << round << ": the screen holds no whole frame";
  }
}

TEST_F(PictureBoxTest, TheAnimationIsStoppedBeforeThePictureIsReplaced) {
  const std::string gif = win32test::RedGreenGif();
  const std::string still = win32test::SampleBytes("10002");
  const Image stillFrame = win32test::FirstFrame(still);
  for (int round = 0; round < 20; ++round) {
    ShowNow(gif);
    ASSERT_TRUE(box().IsAnimating());
    if (round % 2 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(round));
    box().SetPicture(AsBytes(round % 4 == 1 ? std::string() : still));
    // Joined within SetPicture: nothing draws until the next paint.
    EXPECT_FALSE(box().IsAnimating());
    UpdateWindow(box().window());
    EXPECT_FALSE(box().IsAnimating()) << "a still picture does not animate";
  }
  ExpectBoxShows(box().window(), &stillFrame);
}

TEST_F(PictureBoxTest, ANewScaleStopsTheAnimationAndItGoesOnAtTheNewScale) {
  const std::string gif = MovingDotGif();
  const std::vector<Image> frames = MovingDotFrames(gif);
  ASSERT_EQ(frames.size(), 4u);
  const std::string still = win32test::SampleBytes("10002");
  const Image stillFrame = win32test::FirstFrame(still);
  const DisplayScale start = window->scale();
  const DisplayScale other = DisplayScale::FromDpi(start.Dpi() == 192 ? 144 : 192);
  for (const DisplayScale scale : {other, start}) {
    SCOPED_TRACE(scale.Dpi());
    ShowNow(gif);
    ASSERT_TRUE(box().IsAnimating());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const Size outer = ScaleSize(kMainWindowOuterSize, scale);
    RECT suggested{20, 20, 20 + outer.width, 20 + outer.height};
    SendMessageW(window->window(), WM_DPICHANGED, MAKEWPARAM(scale.Dpi(), scale.Dpi()),
                 reinterpret_cast<LPARAM>(&suggested));
    // Joined before the message returns: nothing is drawn, at the old scale
    // or any other, until the box is painted (frames come every 20 ms).
    EXPECT_FALSE(box().IsAnimating());
    EXPECT_EQ(box().Look().scale, scale);
    const Shot before = win32test::ShootClient(box().window());
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_EQ(win32test::ShootClient(box().window()).pixels, before.pixels);
    // The paint goes on with the animation, whose frames are now drawn at
    // the new scale.
    UpdateWindow(box().window());
    EXPECT_TRUE(box().IsAnimating());
    std::this_thread::sleep_for(std::chrono::milliseconds(110));
    box().SetPicture(AsBytes(gif));  // stops it without painting
    const Shot shot = win32test::ShootClient(box().window());
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [&](const Image& frame) {
      return BoxShowsExactly(shot, frame, scale);
    })) << "the screen holds no whole frame at the new scale";
    ShowNow(still);
    ExpectBoxShows(box().window(), &stillFrame, scale);
  }
}

TEST_F(PictureBoxTest, TheAnimationEndsWithTheWindow) {
  ShowNow(win32test::RedGreenGif());
  ASSERT_TRUE(box().IsAnimating());
  ASSERT_TRUE(win32test::ShowsWithoutMessages(box().window(), 0x00FF00));
  DestroyWindow(window->window());
  EXPECT_FALSE(box().IsAnimating());
  EXPECT_EQ(box().window(), nullptr);
}

}  // namespace
