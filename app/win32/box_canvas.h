// BoxCanvas: the pixels that the picture box shows, as a 32-bit top-down DIB
// holds them (0xAARRGGBB per pixel, B, G, R, A in memory), and the one GDI
// call that puts them on a device context.
//
// Compose fills the canvas with the background colour and draws a frame over
// it at its natural size from the top-left corner, cut off at the canvas's
// right and bottom edges: premultiplied source-over, each colour channel
// s + round(b * (255 - a) / 255). Every canvas pixel comes out opaque. It
// tells which part of the canvas changed, so that an animation puts only that
// part on the screen, as most frames of a GIF change only a small area.
// A canvas is not thread-safe: its owner guards it.
#ifndef SHOW_VIEWER_APP_WIN32_BOX_CANVAS_H
#define SHOW_VIEWER_APP_WIN32_BOX_CANVAS_H

#include <windows.h>

#include <cstdint>
#include <vector>

#include "picture/image.h"

class BoxCanvas {
 public:
  // Sizes the canvas. Its pixels are not composed until the next Compose,
  // which therefore reports the whole canvas as changed.
  void Resize(int width, int height);
  // `frame` may be null (a null Image or nullptr): the background only.
  // `background` is 0xRRGGBB; its top byte is ignored. Returns the smallest
  // rectangle that holds every pixel that changed (empty when none did).
  RECT Compose(const Image* frame, std::uint32_t background);
  // Puts `area` of the canvas (cut to the canvas) at the same place on the
  // device context, whose clip region decides what shows.
  void Draw(HDC dc, const RECT& area) const;

  // The pixel at (x, y), which must lie on the canvas.
  std::uint32_t PixelAt(int x, int y) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;  // rows top to bottom, no padding
};

// One premultiplied pixel over an opaque background, as Compose does it.
std::uint32_t BlendOver(std::uint32_t premultiplied, std::uint32_t background);

#endif
