// ShowPicture on Windows: a borderless child window that shows one picture at
// its natural size from its top-left corner over the button-face colour,
// clipped at its edges, and plays an animated GIF on a thread of its own.
//
// SetPicture stops and joins the animation of the previous picture first,
// then decodes the new bytes into a picture of the box's own (empty,
// unrecognised or broken data leave the background only) and marks the box
// for repainting; it never paints by itself, so the new picture shows in the
// next event pass. The animation starts at the first WM_PAINT after the
// picture was set and runs until the picture is replaced or the box's window
// is destroyed (WM_DESTROY joins the thread).
//
// The animation thread draws each frame itself, the part that changed only,
// with GetDC / SetDIBitsToDevice / ReleaseDC on the box's window, so the
// picture keeps moving while the event-loop thread is blocked in a download.
// It never sends a message to a window or calls into a window procedure.
// WM_PAINT and the thread compose and draw under one lock, so neither ever
// shows half of the other's frame. Every other member runs on the thread that
// created the window. The object must outlive its window; it may outlive it,
// and then shows nothing.
#ifndef SHOW_VIEWER_APP_WIN32_PICTURE_BOX_H
#define SHOW_VIEWER_APP_WIN32_PICTURE_BOX_H

#include <windows.h>

#include <cstdint>
#include <memory>
#include <mutex>

#include "app/win32/box_canvas.h"
#include "common/text.h"

class Picture;
class FrameCursor;
class FramePlayer;

class PictureBox {
 public:
  PictureBox();
  ~PictureBox();
  PictureBox(const PictureBox&) = delete;
  PictureBox& operator=(const PictureBox&) = delete;

  // Creates the box's window as a child of `parent` at `rect` (in the parent's
  // client coordinates). False when the window cannot be made.
  bool Create(HINSTANCE instance, HWND parent, const RECT& rect, int id);
  // The box's window; null before Create and once it has been destroyed.
  HWND Handle() const { return window_; }

  void SetPicture(const Bytes& bytes);
  bool HasPicture() const { return picture_ != nullptr; }
  // True while the animation thread runs (for tests and diagnostics).
  bool IsAnimating() const { return player_ != nullptr; }

 private:
  static bool RegisterWindowClass(HINSTANCE instance);
  template <typename Owner>
  friend LRESULT CALLBACK OwnedWindowProcedure(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Paint();
  void FitCanvas();
  // The frame of the cursor held here (none while the animation runs) over the
  // background, onto the canvas; the caller holds canvasMutex_.
  void ComposeHeldFrame();
  void StartAnimation();
  void StopAnimation();
  void ShowNextFrame(HWND window, const FrameCursor& cursor);  // on the animation thread

  // The event-loop thread's alone.
  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  std::unique_ptr<const Picture> picture_;
  std::unique_ptr<FrameCursor> cursor_;  // held here while no animation runs
  std::unique_ptr<FramePlayer> player_;

  // Shared with the animation thread: what is on screen, and the drawing of it.
  std::mutex canvasMutex_;
  BoxCanvas canvas_;
  std::uint32_t background_ = 0;  // 0xRRGGBB
};

#endif
