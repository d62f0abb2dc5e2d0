// Where the box's Wayland subsurface goes: whole surface units inside the
// visible part of the box, at any buffer scale and box position; through a
// viewport at fractional scales, only units that fall on whole device pixels;
// the box's units that lie wholly under the subsurface, around which the
// window's own drawing shows; and the changed pixels as the units or buffer
// pixels they touch.
#include "app/qt/subsurface_placement.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SubsurfacePlacementTest, CoversTheWholeUnitsInsideTheCanvas) {
  const struct {
    const char* name;
    Point origin;
    Rect canvas;
    int scale;
    SubsurfacePlacement expected;
  } cases[] = {
      {"scale 1, the window cuts the box",
       {72, 40},
       {0, 0, 208, 225},
       1,
       {{72, 40, 280, 265}, {0, 0, 208, 225}}},
      {"scale 2 on the unit grid",
       {144, 80},
       {0, 0, 416, 450},
       2,
       {{72, 40, 280, 265}, {0, 0, 416, 450}}},
      {"scale 2 off the grid: half units at the edges stay out",
       {145, 81},
       {0, 0, 416, 451},
       2,
       {{73, 41, 280, 266}, {1, 1, 415, 451}}},
      {"the visible part starts inside the box",
       {72, 40},
       {10, 20, 100, 90},
       1,
       {{82, 60, 172, 130}, {10, 20, 100, 90}}},
      {"a box left of and above the client area",
       {-5, -5},
       {5, 5, 15, 15},
       2,
       {{0, 0, 5, 5}, {5, 5, 15, 15}}},
      {"less than a unit", {1, 1}, {0, 0, 2, 2}, 3, {}},
      {"an empty canvas", {72, 40}, {}, 1, {}},
      {"no scale", {72, 40}, {0, 0, 10, 10}, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SubsurfacePlacement placed = PlaceSubsurface(c.origin, c.canvas, c.scale);
    EXPECT_EQ(placed, c.expected);
    EXPECT_EQ(placed.IsEmpty(), c.expected.units.IsEmpty());
  }
}

TEST(SubsurfacePlacementTest, ChangedPixelsBecomeTheUnitsTheyTouch) {
  const SubsurfacePlacement placed = PlaceSubsurface({145, 81}, {0, 0, 416, 451}, 2);
  const struct {
    const char* name;
    Rect changed;
    Rect expected;
  } cases[] = {
      {"from the box's corner, cut to what the subsurface shows", {0, 0, 12, 12}, {0, 0, 6, 6}},
      {"inside, across unit borders", {4, 4, 8, 8}, {1, 1, 4, 4}},
      {"the whole canvas", {0, 0, 416, 451}, {0, 0, 207, 225}},
      {"outside the subsurface", {415, 0, 416, 10}, {}},
      {"nothing", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DamagedUnits(placed, c.changed, 2), c.expected);
  }
}

TEST(SubsurfacePlacementTest, ThroughAViewportTheSubsurfaceKeepsToWholeDevicePixels) {
  // The form's box (72, 40, 208 x 288 units from the client area) at 100 to
  // 200 %, from the window's surface's corner; its canvas covers every device
  // pixel that the visible part touches.
  const struct {
    const char* name;
    Point origin;
    Rect canvas;
    double scale;
    SubsurfacePlacement expected;
  } cases[] = {
      {"125 %: every fourth unit is whole",
       {90, 50},
       {0, 0, 260, 360},
       1.25,
       {{72, 40, 280, 328}, {0, 0, 260, 360}}},
      {"175 %", {126, 70}, {0, 0, 364, 504}, 1.75, {{72, 40, 280, 328}, {0, 0, 364, 504}}},
      {"200 %", {144, 80}, {0, 0, 416, 576}, 2, {{72, 40, 280, 328}, {0, 0, 416, 576}}},
      {"100 %", {72, 40}, {0, 0, 208, 288}, 1, {{72, 40, 280, 328}, {0, 0, 208, 288}}},
      {"150 % below Qt's title bar (3 and 30 units, Qt's 5 and 45 pixels): the box "
       "starts at pixel 113, half way through unit 75; the subsurface from unit 76",
       {113, 105},
       {0, 0, 312, 432},
       1.5,
       {{76, 70, 282, 358}, {1, 0, 310, 432}}},
      {"125 %, the window's edge 191 units into the box (Qt's 239 pixels): up to "
       "unit 260",
       {90, 50},
       {0, 0, 239, 360},
       1.25,
       {{72, 40, 260, 328}, {0, 0, 235, 360}}},
      {"175 %, the canvas's last 6 rows fill no whole step",
       {126, 70},
       {0, 0, 364, 328},
       1.75,
       {{72, 40, 280, 224}, {0, 0, 364, 322}}},
      {"the visible part starts inside the box",
       {90, 50},
       {25, 50, 125, 150},
       1.25,
       {{92, 80, 172, 160}, {25, 50, 125, 150}}},
      {"a box left of and above the surface",
       {-5, -5},
       {5, 5, 15, 15},
       1.5,
       {{0, 0, 6, 6}, {5, 5, 14, 14}}},
      {"110 %: 10 units make 11 pixels; less than that fits", {0, 0}, {0, 0, 10, 10}, 1.1, {}},
      {"a scale without whole pixels within 120 units",
       {0, 0},
       {0, 0, 500, 500},
       1.0 / 3 + 1e-3,
       {}},
      {"an empty canvas", {90, 50}, {}, 1.25, {}},
      {"no scale", {90, 50}, {0, 0, 10, 10}, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SubsurfacePlacement placed = PlaceViewportSubsurface(c.origin, c.canvas, c.scale);
    EXPECT_EQ(placed, c.expected);
    if (placed.IsEmpty()) continue;
    // Every edge of the subsurface falls on a whole device pixel, which is
    // exactly where the buffer's edge lies; the buffer lies in the canvas.
    const Rect& units = placed.units;
    const Rect& pixels = placed.pixels;
    EXPECT_DOUBLE_EQ(units.left * c.scale, pixels.left + c.origin.x);
    EXPECT_DOUBLE_EQ(units.top * c.scale, pixels.top + c.origin.y);
    EXPECT_DOUBLE_EQ(units.right * c.scale, pixels.right + c.origin.x);
    EXPECT_DOUBLE_EQ(units.bottom * c.scale, pixels.bottom + c.origin.y);
    EXPECT_EQ(Intersect(pixels, c.canvas), pixels);
  }
}

TEST(SubsurfacePlacementTest, TheUnitsWhollyUnderTheSubsurfaceLeaveEveryOtherPixelToTheWindow) {
  const struct {
    const char* name;
    Rect shown;
    double ratio;
    Rect expected;
  } cases[] = {
      {"150 %, the subsurface from the box's second pixel",
       {1, 0, 310, 432},
       1.5,
       {2, 1, 206, 287}},
      {"125 %, the window's edge 239 pixels into the box",
       {0, 0, 235, 360},
       1.25,
       {1, 1, 187, 287}},
      {"175 %", {0, 0, 364, 322}, 1.75, {1, 1, 207, 183}},
      {"100 %", {0, 0, 208, 288}, 1, {1, 1, 207, 287}},
      {"less than a unit", {0, 0, 1, 1}, 1.5, {}},
      {"nothing shown", {}, 1.5, {}},
      {"no scale", {0, 0, 10, 10}, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Rect under = UnitsWhollyUnder(c.shown, c.ratio);
    EXPECT_EQ(under, c.expected);
    if (under.IsEmpty()) continue;
    // Wherever the box's corner lies within a device pixel of the unit grid,
    // the device pixels of those units are the subsurface's.
    for (const double offset : {-0.99, -0.5, 0.0, 0.5, 0.99}) {
      SCOPED_TRACE(offset);
      EXPECT_GE(std::floor(under.left * c.ratio + offset), c.shown.left);
      EXPECT_GE(std::floor(under.top * c.ratio + offset), c.shown.top);
      EXPECT_LE(std::ceil(under.right * c.ratio + offset), c.shown.right);
      EXPECT_LE(std::ceil(under.bottom * c.ratio + offset), c.shown.bottom);
    }
  }
}

TEST(SubsurfacePlacementTest, QtsRoundingAtFractionalScales) {
  const struct {
    int value;
    double scale;
    int expected;
  } cases[] = {{72, 1.25, 90}, {191, 1.25, 239}, {1, 1.5, 2},  {187, 1.5, 281},
               {-1, 1.5, -2},  {187, 1.75, 327}, {3, 1.75, 5}, {208, 2, 416}};
  for (const auto& c : cases)
    EXPECT_EQ(QtScaled(c.value, c.scale), c.expected) << c.value << " x " << c.scale;
}

TEST(SubsurfacePlacementTest, ChangedPixelsBecomeTheBufferPixelsTheyCover) {
  // At 150 % from device pixel (113, 105): the buffer starts one pixel into
  // the box and ends at (310, 432).
  const SubsurfacePlacement placed = PlaceViewportSubsurface({113, 105}, {0, 0, 312, 432}, 1.5);
  EXPECT_EQ(DamagedBufferPixels(placed, {0, 0, 21, 21}), (Rect{0, 0, 20, 21}));
  EXPECT_EQ(DamagedBufferPixels(placed, {300, 420, 400, 500}), (Rect{299, 420, 309, 432}));
  EXPECT_EQ(DamagedBufferPixels(placed, {0, 0, 1, 10}), Rect{});
  EXPECT_EQ(DamagedBufferPixels(placed, {311, 0, 312, 10}), Rect{});
}

}  // namespace
