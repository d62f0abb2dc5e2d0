// Plain geometry for the window programs, free of any toolkit: points, sizes,
// rectangles by their edges, and the display scale that turns the form's
// 96-DPI units into a screen's pixels.
//
// A Rect holds its left and top edges and, one past them, its right and
// bottom edges; it is empty when either extent is not positive. DisplayScale
// scales lengths as Windows' MulDiv(length, dpi, 96) does (rounded half away
// from zero), so every view of the form gets the same numbers, and maps a
// screen pixel back to the picture pixel that nearest-neighbour sampling
// shows there (the one under the screen pixel's centre), so that at whole
// scales each picture pixel becomes an s x s block.
#ifndef SHOW_VIEWER_APP_CORE_GEOMETRY_H
#define SHOW_VIEWER_APP_CORE_GEOMETRY_H

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  static constexpr Rect At(Point at, Size size) {
    return {at.x, at.y, at.x + size.width, at.y + size.height};
  }
  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr Size Extent() const { return {Width(), Height()}; }
  constexpr Point TopLeft() const { return {left, top}; }
  constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
  bool operator==(const Rect&) const = default;
};

// The part that both rectangles cover; empty (all zero) when they do not meet.
Rect Intersect(const Rect& a, const Rect& b);
// The smallest rectangle that holds both; an empty one adds nothing.
Rect Unite(const Rect& a, const Rect& b);

class DisplayScale {
 public:
  static constexpr int kBaseDpi = 96;
  static constexpr int kMaxDpi = 480;

  // 100 %.
  constexpr DisplayScale() = default;
  // A DPI outside 96 to 480 is taken as 96: a platform that reports nonsense
  // gets the form as designed rather than a window of no or absurd size.
  static DisplayScale FromDpi(int dpi);
  // A toolkit's scale factor (1.5 for 150 %), to the nearest DPI.
  static DisplayScale FromFactor(double factor);

  int Dpi() const { return dpi_; }
  bool IsIdentity() const { return dpi_ == kBaseDpi; }
  // A length in 96-DPI units on this screen.
  int Scale(int length) const;
  // The picture pixel shown at screen pixel `device` (0 or more).
  int Unscale(int device) const;
  bool operator==(const DisplayScale&) const = default;

 private:
  explicit constexpr DisplayScale(int dpi) : dpi_(dpi) {}
  int dpi_ = kBaseDpi;
};

// Each edge scaled, so that controls that touch at 96 DPI still touch.
Rect ScaleRect(const Rect& rect, DisplayScale scale);
Size ScaleSize(Size size, DisplayScale scale);

#endif
