// XcbSurface: puts the picture box's canvas into one X window through an X
// connection of its own, so that a thread other than the event loop's can draw
// into the window while that loop is blocked.
//
// Only pixel formats that the canvas's 0xFFRRGGBB pixels map onto byte for
// byte (after dropping the padding byte for 24 bits per pixel) are taken: TrueColor
// visuals of depth 24 or 32 with 8-bit red, green and blue masks, 24 or 32
// bits per pixel, least significant byte first. Images go out with
// xcb_put_image in strips that fit the server's maximum request length, in
// device pixels. Errors from the server (a window that has just gone away)
// are read and dropped. Not thread-safe: the owner serialises all calls.
#ifndef SHOW_VIEWER_APP_QT_XCB_SURFACE_H
#define SHOW_VIEWER_APP_QT_XCB_SURFACE_H

#include <cstdint>
#include <memory>

#include "app/core/box_canvas.h"
#include "app/core/geometry.h"

class XcbSurface {
 public:
  // A new connection to the default display, or nullptr when there is none or
  // when the default screen's root visual is not a supported format.
  static std::unique_ptr<XcbSurface> Connect();
  virtual ~XcbSurface() = default;

  // Draws into `window` from now on; false (and no window) when the window is
  // unknown to the server or its depth or visual is not supported.
  virtual bool SetWindow(std::uint32_t window) = 0;
  // Forgets the window; Put does nothing until the next SetWindow.
  virtual void ClearWindow() = 0;
  virtual bool HasWindow() const = 0;
  // Puts `area` of the canvas (box pixels, within the canvas) at the same
  // place in the window, and flushes the connection.
  virtual void Put(const BoxCanvas& canvas, const Rect& area) = 0;
};

#endif
