// BoxCanvas: the pixels that the picture box shows on the screen, composed
// once for every platform.
//
// The canvas covers the visible part of the box only (in the box's screen
// pixels: the box may reach beyond the window's edge, and what lies there is
// never composed), so a large picture at a high display scale costs no more
// memory than the box does. Compose fills it with the background colour and
// draws a frame over it from the box's top-left corner at the display scale,
// nearest neighbour (each screen pixel takes the picture pixel under its
// centre: no smoothing, no colour that the picture does not have), cut off at
// the box's edges: premultiplied source-over, each colour channel
// s + round(b * (255 - a) / 255). Every canvas pixel comes out opaque,
// 0xFFRRGGBB, rows top to bottom without padding: the layout of an RGB32
// image, of a 32-bit top-down DIB and of an X server's 24- and 32-bit
// little-endian pixmaps. Compose reports the part of the canvas that changed,
// so that an animation puts only that part on the screen.
// A canvas is not thread-safe: its owner guards it.
#ifndef SHOW_VIEWER_APP_CORE_BOX_CANVAS_H
#define SHOW_VIEWER_APP_CORE_BOX_CANVAS_H

#include <cstdint>
#include <vector>

#include "app/core/geometry.h"
#include "picture/image.h"

class BoxCanvas {
 public:
  // Covers `visible` (box pixels; cut to nothing when empty) at `scale`, with
  // `background` (0xRRGGBB; the top byte is ignored). The pixels are not
  // composed until the next Compose, which reports the whole canvas changed.
  void Reset(const Rect& visible, DisplayScale scale, std::uint32_t background);
  // `frame` may be null: the background only. Returns the smallest rectangle
  // of box pixels that holds every pixel that changed; empty when none did.
  Rect Compose(ImageView frame);

  // The box pixels that the canvas covers.
  const Rect& Area() const { return area_; }
  DisplayScale Scale() const { return scale_; }
  std::uint32_t Background() const { return background_; }
  // Row y of the canvas (0 is the area's top row); rows lie back to back.
  const std::uint32_t* Row(int y) const;
  // The pixel at box pixel (x, y), which must lie in Area().
  std::uint32_t PixelAt(int x, int y) const;

 private:
  Rect area_;
  DisplayScale scale_;
  std::uint32_t background_ = 0xFF000000u;
  std::vector<int> sourceColumn_;  // the picture column under each canvas column
  std::vector<std::uint32_t> pixels_;
};

// One premultiplied pixel over an opaque background, as Compose does it.
std::uint32_t BlendOver(std::uint32_t premultiplied, std::uint32_t background);

#endif
