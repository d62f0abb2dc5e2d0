// Where the box's Wayland subsurface goes: whole surface units inside the
// visible part of the box, at any buffer scale and box position, and the
// changed pixels as the units they touch.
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

}  // namespace
