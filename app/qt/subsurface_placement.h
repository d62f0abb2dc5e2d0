// Where the picture box's Wayland subsurface goes: the part of the box's
// canvas that whole surface units can show, and where those units lie.
//
// A wl_surface places and sizes its content in surface units, each of them
// `bufferScale` x `bufferScale` buffer pixels, while the canvas covers the
// visible part of the box in device pixels, which need not fall on that grid
// (a fractional toolkit scale over a whole buffer scale). The subsurface
// covers only the units that lie wholly inside the canvas: it never shows
// anything beyond the visible part of the box (a subsurface is not clipped by
// its parent), and the window's own drawing shows the few device pixels at
// the canvas's edges that fill no whole unit. Free of any toolkit.
#ifndef SHOW_VIEWER_APP_QT_SUBSURFACE_PLACEMENT_H
#define SHOW_VIEWER_APP_QT_SUBSURFACE_PLACEMENT_H

#include "app/core/geometry.h"

struct SubsurfacePlacement {
  // In surface units from the window's client area's top-left corner.
  Rect units;
  // The canvas pixels that those units show, in box pixels (as BoxCanvas::Area).
  Rect pixels;
  bool IsEmpty() const { return units.IsEmpty(); }
  bool operator==(const SubsurfacePlacement&) const = default;
};

// `boxOrigin`: the box's top-left corner in device pixels from the client
// area's corner; `canvasArea`: the canvas's area in box pixels; `bufferScale`
// 1 or more. Empty (all zero) when no whole unit fits.
SubsurfacePlacement PlaceSubsurface(const Point& boxOrigin, const Rect& canvasArea,
                                    int bufferScale);

// `changed` (box pixels) as the surface units of `placement` that it touches,
// relative to the subsurface's own corner, for wl_surface.damage.
Rect DamagedUnits(const SubsurfacePlacement& placement, const Rect& changed, int bufferScale);

#endif
