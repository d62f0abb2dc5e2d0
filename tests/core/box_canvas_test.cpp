// The box canvas: a frame over the background (premultiplied alpha), from the
// box's top-left corner, cut at the box's and the visible part's edges, at a
// display scale in nearest neighbour, and the area that each composition
// changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>

#include "app/core/box_canvas.h"
#include "picture/pixel.h"

namespace {

// A frame whose every pixel tells where it comes from.
Image Pattern(int width, int height, unsigned blue = 7) {
  ImageBuffer buffer = ImageBuffer::Allocate(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) buffer.MutableRow(y)[x] = OpaquePixel(x, y, blue);
  return std::move(buffer).Share();
}

Image Solid(int width, int height, std::uint32_t pixel) {
  ImageBuffer buffer = ImageBuffer::Allocate(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) buffer.MutableRow(y)[x] = pixel;
  return std::move(buffer).Share();
}

TEST(BlendOverTest, PremultipliedPixelsOverTheBackground) {
  struct Case {
    std::uint32_t pixel, background, expected;
  };
  const Case cases[] = {
      {0x00000000, 0xF0F0F0, 0xFFF0F0F0},  // transparent: the background
      {0xFF123456, 0xF0F0F0, 0xFF123456},  // opaque: the pixel
      {0x80400000, 0xF0F0F0, 0xFFB87878},  // 0x40 + round(240 * 127 / 255 = 119.5)
      {0x80808080, 0x000000, 0xFF808080},  // half white over black
      {0x01010101, 0xFFFFFF, 0xFFFFFFFF},  // nearly transparent over white
      {0x40FF0000, 0xFFFFFF, 0xFFFFBFBF},  // a channel above its alpha is capped
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BlendOver(c.pixel, c.background), c.expected) << std::hex << c.pixel;
  }
}

TEST(BoxCanvasTest, DrawsTheFrameFromTheTopLeftCornerAndCutsItOffAtTheEdges) {
  for (const auto& [width, height] : {std::pair{3, 2}, std::pair{9, 9}, std::pair{1, 7}}) {
    const Image frame = Pattern(width, height);
    BoxCanvas canvas;
    canvas.Reset({0, 0, 5, 4}, DisplayScale(), 0xABCDEF);
    canvas.Compose(frame);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 5; ++x) {
        const bool inside = x < width && y < height;
        EXPECT_EQ(canvas.PixelAt(x, y), inside ? OpaquePixel(x, y, 7) : 0xFFABCDEFu)
            << width << "x" << height << " at " << x << "," << y;
      }
    }
  }
}

TEST(BoxCanvasTest, ComposeTellsTheAreaThatChanged) {
  const Image red = Solid(4, 3, OpaquePixel(255, 0, 0));
  ImageBuffer spotBuffer = ImageBuffer::Allocate(4, 3);  // red with one green pixel at (2, 1)
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) spotBuffer.MutableRow(y)[x] = red.Row(y)[x];
  spotBuffer.MutableRow(1)[2] = OpaquePixel(0, 255, 0);
  const Image spot = std::move(spotBuffer).Share();
  const Image corner = Solid(1, 1, 0);  // fully transparent: the background shows

  BoxCanvas canvas;
  canvas.Reset({0, 0, 6, 5}, DisplayScale(), 0x102030);
  struct Step {
    const char* what;
    const Image* frame;
    Rect changed;
  };
  const Step steps[] = {
      {"first composition after a reset", &red, {0, 0, 6, 5}},
      {"the same frame again", &red, {}},
      {"one pixel", &spot, {2, 1, 3, 2}},
      {"the pixel back", &red, {2, 1, 3, 2}},
      {"a smaller frame that shows the background", &corner, {0, 0, 4, 3}},
      {"no picture", nullptr, {}},
  };
  for (const Step& step : steps) {
    const Rect changed = canvas.Compose(step.frame ? step.frame->View() : ImageView());
    EXPECT_EQ(changed, step.changed) << step.what << ": " << changed.left << "," << changed.top
                                     << " - " << changed.right << "," << changed.bottom;
  }
  canvas.Reset({0, 0, 6, 5}, DisplayScale(), 0x405060);
  EXPECT_EQ(canvas.Compose(ImageView()), (Rect{0, 0, 6, 5})) << "a new background colour";
}

// Only the visible part of the box is composed, at box coordinates: a window
// that cuts the box off leaves a canvas no larger than what shows.
TEST(BoxCanvasTest, CoversTheVisiblePartOnly) {
  const Image frame = Pattern(40, 40);
  BoxCanvas canvas;
  canvas.Reset({3, 2, 9, 6}, DisplayScale(), 0);
  EXPECT_EQ(canvas.Compose(frame), (Rect{3, 2, 9, 6}));
  EXPECT_EQ(canvas.Area(), (Rect{3, 2, 9, 6}));
  for (int y = 2; y < 6; ++y)
    for (int x = 3; x < 9; ++x) EXPECT_EQ(canvas.PixelAt(x, y), OpaquePixel(x, y, 7));
  // Rows lie back to back from the area's top-left corner.
  EXPECT_EQ(canvas.Row(1)[0], OpaquePixel(3, 3, 7));
  canvas.Reset({5, 5, 5, 9}, DisplayScale(), 0);
  EXPECT_TRUE(canvas.Area().IsEmpty());
  EXPECT_TRUE(canvas.Compose(frame).IsEmpty());
}

// At a display scale each screen pixel shows the picture pixel under its
// centre: s x s blocks at whole scales, never a colour the picture lacks.
TEST(BoxCanvasTest, ScalesInNearestNeighbour) {
  const Image frame = Pattern(5, 4);
  for (const int dpi : {120, 144, 192, 288}) {
    SCOPED_TRACE(dpi);
    const DisplayScale scale = DisplayScale::FromDpi(dpi);
    BoxCanvas canvas;
    const Rect box{0, 0, scale.Scale(8), scale.Scale(6)};
    canvas.Reset(box, scale, 0x102030);
    canvas.Compose(frame);
    std::set<std::uint32_t> colours;
    for (int y = 0; y < box.bottom; ++y) {
      for (int x = 0; x < box.right; ++x) {
        const std::uint32_t pixel = canvas.PixelAt(x, y);
        colours.insert(pixel);
        // The screen pixel's centre, in picture pixels.
        const double px = (x + 0.5) * 96 / dpi, py = (y + 0.5) * 96 / dpi;
        const bool inside = px < 5 && py < 4;
        EXPECT_EQ(pixel, inside ? OpaquePixel(unsigned(px), unsigned(py), 7) : 0xFF102030u)
            << x << "," << y;
      }
    }
    EXPECT_EQ(colours.size(), 5u * 4u + 1u);
    if (dpi % 96 == 0) {
      const int s = dpi / 96;
      EXPECT_EQ(canvas.PixelAt(s - 1, s - 1), OpaquePixel(0, 0, 7));
      EXPECT_EQ(canvas.PixelAt(s, s), OpaquePixel(1, 1, 7));
      EXPECT_EQ(canvas.PixelAt(5 * s - 1, 0), OpaquePixel(4, 0, 7));
      EXPECT_EQ(canvas.PixelAt(5 * s, 0), 0xFF102030u);
    }
  }
}

}  // namespace
