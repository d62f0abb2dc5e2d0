#include "app/qt/subsurface_placement.h"

#include <cmath>

namespace {

// Division rounding towards minus and plus infinity; `d` is positive.
int FloorDiv(int n, int d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }
int CeilDiv(int n, int d) { return -FloorDiv(-n, d); }

// The fewest surface units that span a whole number of device pixels at
// `scale`, and those pixels; none when no run of up to 120 units does. A
// compositor's fractional scale comes in 120ths, so for those one always does
// (2 units for 150 %, 4 for 125 % and 175 %).
struct WholeStep {
  int units = 0;
  int pixels = 0;
};
WholeStep WholePixelStep(double scale) {
  for (int units = 1; units <= 120; ++units) {
    const double pixels = units * scale;
    const double whole = std::round(pixels);
    if (whole >= 1 && std::fabs(pixels - whole) < 1e-6) return {units, static_cast<int>(whole)};
  }
  return {};
}

// The steps [first, last) along one axis whose device pixels lie within
// [from, to); first >= last when none fit.
struct Span {
  int first = 0;
  int last = 0;
};
Span StepsWithin(int from, int to, int stepPixels) {
  return {CeilDiv(from, stepPixels), FloorDiv(to, stepPixels)};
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
  const WholeStep step = WholePixelStep(scale);
  if (step.units == 0) return {};
  const Span x =
      StepsWithin(boxOrigin.x + canvasArea.left, boxOrigin.x + canvasArea.right, step.pixels);
  const Span y =
      StepsWithin(boxOrigin.y + canvasArea.top, boxOrigin.y + canvasArea.bottom, step.pixels);
  if (x.first >= x.last || y.first >= y.last) return {};
  return {{x.first * step.units, y.first * step.units, x.last * step.units, y.last * step.units},
          {x.first * step.pixels - boxOrigin.x, y.first * step.pixels - boxOrigin.y,
           x.last * step.pixels - boxOrigin.x, y.last * step.pixels - boxOrigin.y}};
}

Rect UnitsWhollyUnder(const Rect& shown, double ratio) {
  if (!(ratio > 0) || shown.IsEmpty()) return {};
  // Unit u covers the device pixels from u * ratio + d to (u + 1) * ratio + d,
  // with d the corner's offset, below one pixel either way.
  const Rect units{static_cast<int>(std::ceil((shown.left + 1) / ratio)),
                   static_cast<int>(std::ceil((shown.top + 1) / ratio)),
                   static_cast<int>(std::floor((shown.right - 1) / ratio)),
                   static_cast<int>(std::floor((shown.bottom - 1) / ratio))};
  return units.IsEmpty() ? Rect{} : units;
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
