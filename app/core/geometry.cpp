/*
 * Rectangle intersection and union, plus DisplayScale's arithmetic: DPI range checking, factor
 * conversion, MulDiv-style scaling in 64 bits and the map from a screen pixel back to the picture
 * pixel under its centre.
 */
#include "app/core/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

Rect Intersect(const Rect& a, const Rect& b) {
  const Rect both{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom)};
  // A disjoint pair collapses to all zero rather than keeping inverted edges.
  return both.IsEmpty() ? Rect{} : both;
}

Rect Unite(const Rect& a, const Rect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

DisplayScale DisplayScale::FromDpi(int dpi) {
  return DisplayScale(dpi >= kBaseDpi && dpi <= kMaxDpi ? dpi : kBaseDpi);
}

DisplayScale DisplayScale::FromFactor(double factor) {
  if (!std::isfinite(factor)) return DisplayScale();
  // Clamping to 0..10 keeps the product within int; 1.5 gives 144 DPI, while 0.9 gives 86, which
  // FromDpi turns into 96.
  return FromDpi(static_cast<int>(std::lround(std::clamp(factor, 0.0, 10.0) * kBaseDpi)));
}

int DisplayScale::Scale(int length) const {
  // MulDiv: the product in 64 bits, rounded half away from zero.
  const std::int64_t product = std::int64_t{length} * dpi_;
  const std::int64_t half = kBaseDpi / 2;
  // Example at 144 DPI: 5 gives (720 + 48) / 96 = 8, so 7.5 rounds up; -5 gives -8.
  return static_cast<int>(product >= 0 ? (product + half) / kBaseDpi
                                       : -((-product + half) / kBaseDpi));
}

int DisplayScale::Unscale(int device) const {
  // The centre of screen pixel d lies at (d + 1/2) / s in picture pixels.
  return static_cast<int>((std::int64_t{2} * device + 1) * kBaseDpi / (std::int64_t{2} * dpi_));
}

Rect ScaleRect(const Rect& rect, DisplayScale scale) {
  return {scale.Scale(rect.left), scale.Scale(rect.top), scale.Scale(rect.right),
          scale.Scale(rect.bottom)};
}

Size ScaleSize(Size size, DisplayScale scale) {
  return {scale.Scale(size.width), scale.Scale(size.height)};
}
