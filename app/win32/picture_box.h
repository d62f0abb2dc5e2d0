// ShowPicture on Windows: the app core's picture box model
// (app/core/picture_box_model.h) in a borderless child window. The model
// decides what the box shows and when; this window tells it which part of
// the box the parent shows, at which display scale and in which colour,
// forwards WM_PAINT, and puts the model's canvas on the screen through GDI.
//
// The animation thread draws each frame itself, the part that changed only,
// with GetDC / SetDIBitsToDevice / ReleaseDC on the box's window, so the
// picture keeps moving while the event-loop thread is blocked in a download.
// It never sends a message to a window or calls into a window procedure.
// WM_DESTROY stops and joins it before the window goes. Every other member
// runs on the thread that created the window.
//
// For screen readers the box is a graphic named by its window text (the app
// core's name for the box) whose description says what shows now
// (box_accessible.h); each new picture announces a new description.
//
// The object must outlive its window (the window procedure calls into it
// until WM_NCDESTROY). Once the window has gone, the object shows nothing and
// may be destroyed.
#ifndef SHOW_VIEWER_APP_WIN32_PICTURE_BOX_H
#define SHOW_VIEWER_APP_WIN32_PICTURE_BOX_H

#include <windows.h>

#include <memory>

#include "app/core/picture_box_model.h"
#include "app/win32/box_accessible.h"
#include "common/text.h"

class PictureBox : private BoxSurface {
 public:
  PictureBox();
  ~PictureBox();
  PictureBox(const PictureBox&) = delete;
  PictureBox& operator=(const PictureBox&) = delete;

  // Creates the box's window as a child of `parent` at `rect` (in the parent's
  // client coordinates). False when the window cannot be made.
  bool Create(HINSTANCE instance, HWND parent, const RECT& rect, int id);
  // The box's window; null before Create and once it has been destroyed.
  HWND window() const { return window_; }

  // The display scale that the picture is composed at (100 % until told).
  // A change stops the animation at once; it goes on at the next paint, at
  // the new scale.
  void SetScale(DisplayScale scale);
  // Tells the model which part of the box shows, at which scale and in
  // which colour; the parent calls it when its client area changed size,
  // which changes the part of the box that shows. A change stops the
  // animation as SetScale does.
  void UpdateLook();
  // Where and how the box composes (for tests and diagnostics).
  const BoxLook& Look() const { return model_.Look(); }

  // Keeps the bytes (moved in) and the account that the lookup asked for,
  // and tells screen readers that the description changed.
  void SetPicture(Bytes bytes, Text account = Text());
  bool HasPicture() const { return model_.HasPicture(); }
  // What the model keeps of the picture that shows (picture_box_model.h).
  PictureFacts Facts() const { return model_.Facts(); }
  std::shared_ptr<const Bytes> PictureBytes() const { return model_.PictureBytes(); }
  const Text& Account() const { return model_.Account(); }
  Image CurrentFrame() const { return model_.CurrentFrame(); }
  // True while the animation thread runs (for tests and diagnostics).
  bool IsAnimating() const { return model_.IsAnimating(); }

 private:
  static bool RegisterWindowClass(HINSTANCE instance);
  template <typename Owner>
  friend LRESULT CALLBACK OwnedWindowProcedure(HWND, UINT, WPARAM, LPARAM);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void Paint();

  // BoxSurface.
  void Put(const BoxCanvas& canvas, const Rect& area) override;  // animation thread
  void RepaintLater() override;

  // Set by the window procedure on the event-loop thread. The animation
  // thread reads it in Put: it runs only between the first WM_PAINT and
  // WM_DESTROY, while the window exists and the handle stays as it is.
  HWND window_ = nullptr;
  HFONT font_ = nullptr;  // the event-loop thread's
  DisplayScale scale_;    // the event-loop thread's
  // The description for screen readers (box_accessible.h), which the
  // objects handed out hold weakly; the event-loop thread's.
  const std::shared_ptr<const BoxDescriber> describer_;

  PictureBoxModel model_{*this};  // last: its thread ends before the members above go
};

#endif
