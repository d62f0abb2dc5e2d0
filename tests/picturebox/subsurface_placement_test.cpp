// Where the box's Wayland subsurface goes: whole surface units inside the
// visible part of the box, at any buffer scale and box position; through a
// viewport at fractional scales, the device pixels that Qt's rounding gives
// those units; and the changed pixels as the units or buffer pixels they
// touch.
#include "app/qt/subsurface_placement.h"

#include <gtest/gtest.h>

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

TEST(SubsurfacePlacementTest, ThroughAViewportTheBufferHoldsQtsDevicePixelsOfTheUnits) {
  // The form's box (72, 40, 208 x 288 units) at 100 to 200 %; its canvas
  // covers every device pixel that the visible part touches.
  const struct {
    const char* name;
    Point origin;
    Rect canvas;
    double scale;
    SubsurfacePlacement expected;
  } cases[] = {
      {"125 %", {90, 50}, {0, 0, 260, 360}, 1.25, {{72, 40, 280, 328}, {0, 0, 260, 360}}},
      {"150 %", {108, 60}, {0, 0, 312, 432}, 1.5, {{72, 40, 280, 328}, {0, 0, 312, 432}}},
      {"175 %", {126, 70}, {0, 0, 364, 504}, 1.75, {{72, 40, 280, 328}, {0, 0, 364, 504}}},
      {"200 %", {144, 80}, {0, 0, 416, 576}, 2, {{72, 40, 280, 328}, {0, 0, 416, 576}}},
      {"100 %", {72, 40}, {0, 0, 208, 288}, 1, {{72, 40, 280, 328}, {0, 0, 208, 288}}},
      {"125 %, the window's edge 191 units into the box: 238.75 pixels, Qt's 239",
       {90, 50},
       {0, 0, 239, 360},
       1.25,
       {{72, 40, 263, 328}, {0, 0, 239, 360}}},
      {"150 %, 187 units visible: 280.5 pixels, Qt's 281 (halves away from zero)",
       {108, 60},
       {0, 0, 281, 432},
       1.5,
       {{72, 40, 259, 328}, {0, 0, 281, 432}}},
      {"175 %, 187 units visible: 327.25 pixels, Qt's 327; the canvas's last row is "
       "Qt's drawing only",
       {126, 70},
       {0, 0, 364, 328},
       1.75,
       {{72, 40, 280, 227}, {0, 0, 364, 327}}},
      {"125 %, a box off the unit grid: the first unit whose pixels lie inside",
       {91, 50},
       {0, 0, 260, 360},
       1.25,
       {{73, 40, 281, 328}, {0, 0, 260, 360}}},
      {"the visible part starts inside the box",
       {90, 50},
       {25, 50, 125, 150},
       1.25,
       {{92, 80, 172, 160}, {25, 50, 125, 150}}},
      {"an empty canvas", {90, 50}, {}, 1.25, {}},
      {"no scale", {90, 50}, {0, 0, 10, 10}, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SubsurfacePlacement placed = PlaceViewportSubsurface(c.origin, c.canvas, c.scale);
    EXPECT_EQ(placed, c.expected);
    if (placed.IsEmpty()) continue;
    // Qt's rounding of the units is exactly the buffer, which lies in the
    // canvas.
    EXPECT_EQ(placed.pixels.left + c.origin.x, QtScaled(placed.units.left, c.scale));
    EXPECT_EQ(placed.pixels.top + c.origin.y, QtScaled(placed.units.top, c.scale));
    EXPECT_EQ(placed.pixels.Width(), QtScaled(placed.units.Width(), c.scale));
    EXPECT_EQ(placed.pixels.Height(), QtScaled(placed.units.Height(), c.scale));
    EXPECT_EQ(Intersect(placed.pixels, c.canvas), placed.pixels);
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
  const SubsurfacePlacement placed = PlaceViewportSubsurface({126, 70}, {0, 0, 364, 328}, 1.75);
  EXPECT_EQ(DamagedBufferPixels(placed, {0, 0, 21, 21}), (Rect{0, 0, 21, 21}));
  EXPECT_EQ(DamagedBufferPixels(placed, {300, 320, 400, 400}), (Rect{300, 320, 364, 327}));
  EXPECT_EQ(DamagedBufferPixels(placed, {0, 327, 10, 328}), Rect{});
}

}  // namespace
