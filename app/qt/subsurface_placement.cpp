#include "app/qt/subsurface_placement.h"

namespace {

// Division rounding towards minus and plus infinity; `d` is positive.
int FloorDiv(int n, int d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }
int CeilDiv(int n, int d) { return -FloorDiv(-n, d); }

}  // namespace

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

Rect DamagedUnits(const SubsurfacePlacement& placement, const Rect& changed, int bufferScale) {
  if (bufferScale < 1) return {};
  const Rect shown = Intersect(placement.pixels, changed);
  if (shown.IsEmpty()) return {};
  const int s = bufferScale;
  const Rect& p = placement.pixels;
  return {FloorDiv(shown.left - p.left, s), FloorDiv(shown.top - p.top, s),
          CeilDiv(shown.right - p.left, s), CeilDiv(shown.bottom - p.top, s)};
}
