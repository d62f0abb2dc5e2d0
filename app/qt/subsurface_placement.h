// Where the picture box's Wayland subsurface goes: the surface units that it
// covers, from the window's surface's corner (Qt's title bar included, where
// Qt draws one), and the pixels of the box's canvas that its buffer holds.
//
// A subsurface is placed and sized in surface units and is not clipped by its
// parent, while the canvas covers the visible part of the box in device
// pixels. Two ways to map one onto the other:
// - A whole buffer scale s (Qt 6.4, or any compositor without wp_viewporter):
//   each unit is s x s buffer pixels. The device pixels need not fall on that
//   grid (a fractional toolkit scale over a whole buffer scale), so the
//   subsurface covers only the units that lie wholly inside the canvas; the
//   window's own drawing shows the few device pixels at the canvas's edges
//   that fill no whole unit.
// - A viewport (Qt 6.5 and later with wp_fractional_scale_v1, at a fractional
//   scale such as 1.25): the buffer holds device pixels and the viewport's
//   destination is in units. How a compositor rounds a subsurface's place and
//   size to device pixels is its own choice (the protocol leaves it open),
//   and the window itself may sit half a device pixel off the grid. So the
//   subsurface starts and ends only on units that fall on whole device
//   pixels from the window's corner (every second unit at 150 %, every fourth
//   at 125 % and 175 %): then it lands on the same device grid as the
//   window's own buffer however the compositor rounds, and its buffer is
//   shown one to one, never stretched by a fraction. The window's own drawing
//   shows the few device pixels at the canvas's edges that fall between.
// In both ways nothing beyond the visible part of the box is ever shown.
// Free of any toolkit.
#ifndef SHOW_VIEWER_APP_QT_SUBSURFACE_PLACEMENT_H
#define SHOW_VIEWER_APP_QT_SUBSURFACE_PLACEMENT_H

#include "app/core/geometry.h"

struct SubsurfacePlacement {
  // In surface units from the window's surface's top-left corner.
  Rect units;
  // The canvas pixels that those units show, in box pixels (as BoxCanvas::Area).
  Rect pixels;
  bool IsEmpty() const { return units.IsEmpty() || pixels.IsEmpty(); }
  bool operator==(const SubsurfacePlacement&) const = default;
};

// `boxOrigin`: the box's top-left corner in device pixels from the window's
// surface's corner; `canvasArea`: the canvas's area in box pixels;
// `bufferScale` 1 or more. Empty (all zero) when no whole unit fits.
SubsurfacePlacement PlaceSubsurface(const Point& boxOrigin, const Rect& canvasArea,
                                    int bufferScale);

// The same through a viewport at `scale` device pixels per surface unit
// (above 0; 1.25 for 125 %). Empty (all zero) when no run of units on whole
// device pixels fits, or the scale has none within 120 units.
SubsurfacePlacement PlaceViewportSubsurface(const Point& boxOrigin, const Rect& canvasArea,
                                            double scale);

// `changed` (box pixels) as the surface units of `placement` that it touches,
// relative to the subsurface's own corner, for wl_surface.damage.
Rect DamagedUnits(const SubsurfacePlacement& placement, const Rect& changed, int bufferScale);

// `changed` (box pixels) as the buffer pixels of `placement` that it covers,
// for wl_surface.damage_buffer.
Rect DamagedBufferPixels(const SubsurfacePlacement& placement, const Rect& changed);

// The box's logical units (from the box's corner) that lie wholly under
// `shown` (box pixels) at `ratio` device pixels per unit, however the box's
// corner lies off the unit grid (by less than a device pixel): around them
// the window's own drawing shows beside the subsurface. Empty when none.
Rect UnitsWhollyUnder(const Rect& shown, double ratio);

// Qt's rounding of a length or coordinate at a fractional scale (qRound of
// value * scale): to the nearest, halves away from zero.
int QtScaled(int value, double scale);

#endif
