#include "app/qt/subsurface_placement.h"

#include <cmath>

namespace {

// Division rounding towards minus and plus infinity; `d` is positive.
int FloorDiv(int n, int d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }
int CeilDiv(int n, int d) { return -FloorDiv(-n, d); }

// The units [first, last) along one axis whose Qt-rounded device pixels lie
// within [from, to); first >= last when none fit.
struct Span {
  int first = 0;
  int last = 0;
};
Span UnitsWithin(int from, int to, double scale) {
  int first = static_cast<int>(std::floor(from / scale));
  while (QtScaled(first, scale) < from) ++first;
  while (QtScaled(first - 1, scale) >= from) --first;
  const int start = QtScaled(first, scale);
  int last = first + static_cast<int>(std::ceil((to - start) / scale)) + 1;
  while (last > first && start + QtScaled(last - first, scale) > to) --last;
  return {first, last};
}

}  // namespace

int QtScaled(int value, double scale) {
  const double scaled = value * scale;
  return static_cast<int>(scaled >= 0 ? std::floor(scaled + 0.5) : std::ceil(scaled - 0.5));
}

SubsurfacePlacement PlaceSubsurface(const Point& boxOrigin, const Rect& canvasArea,
                                    int bufferScale) {
  if (bufferScale < 1 || canvasArea.IsEmpty()) return {};
  const int s = bufferScale;
  const Rect units{
      CeilDiv(boxOrigin.x + canvasArea.left, s), CeilDiv(boxOrigin.y + canvasArea.top, s),
      FloorDiv(boxOrigin.x + canvasArea.right, s), FloorDiv(boxOrigin.y + canvasArea.bottom, s)};
  if (units.IsEmpty()) return {};
  return {units,
          {units.left * s - boxOrigin.x, units.top * s - boxOrigin.y, units.right * s - boxOrigin.x,
           units.bottom * s - boxOrigin.y}};
}

SubsurfacePlacement PlaceViewportSubsurface(const Point& boxOrigin, const Rect& canvasArea,
                                            double scale) {
  if (!(scale > 0) || canvasArea.IsEmpty()) return {};
  const Span x = UnitsWithin(boxOrigin.x + canvasArea.left, boxOrigin.x + canvasArea.right, scale);
  const Span y = UnitsWithin(boxOrigin.y + canvasArea.top, boxOrigin.y + canvasArea.bottom, scale);
  const Rect units{x.first, y.first, x.last, y.last};
  if (units.IsEmpty()) return {};
  const Point at{QtScaled(units.left, scale) - boxOrigin.x,
                 QtScaled(units.top, scale) - boxOrigin.y};
  return {units, Rect::At(at, {QtScaled(units.Width(), scale), QtScaled(units.Height(), scale)})};
}

Rect DamagedUnits(const SubsurfacePlacement& placement, const Rect& changed, int bufferScale) {
  if (bufferScale < 1) return {};
  const Rect shown = Intersect(placement.pixels, changed);
  if (shown.IsEmpty()) return {};
  const int s = bufferScale;
  const Rect& p = placement.pixels;
  return {FloorDiv(shown.left - p.left, s), FloorDiv(shown.top - p.top, s),
          CeilDiv(shown.right - p.left, s), CeilDiv(shown.bottom - p.top, s)};
}

Rect DamagedBufferPixels(const SubsurfacePlacement& placement, const Rect& changed) {
  const Rect shown = Intersect(placement.pixels, changed);
  if (shown.IsEmpty()) return {};
  const Rect& p = placement.pixels;
  return {shown.left - p.left, shown.top - p.top, shown.right - p.left, shown.bottom - p.top};
}
