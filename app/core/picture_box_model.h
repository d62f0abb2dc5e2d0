// PictureBoxModel: what ShowPicture does, for every view. It holds the
// picture, its frame cursor and the frame player, and the canvas that the
// screen shows; a view gives it a BoxSurface and forwards its paints.
//
// SetPicture stops and joins the animation of the previous picture first,
// then decodes the new bytes into a picture of the box's own (empty,
// unrecognised or broken data leave the background only), composes its first
// frame and asks the surface for a repaint in the next event pass; it never
// draws by itself. The animation starts at the first Paint after the picture
// was set and runs until the picture is replaced, the look changes
// (SetLook), the view stops it (the surface is going away) or the model is
// destroyed; the next Paint starts it again. It keeps moving while the
// event-loop thread is blocked, drawing through BoxSurface::Put.
//
// The box keeps what copying, saving and describing the picture need: the
// bytes exactly as the lookup received them, in one shared read-only block
// (never copied, neither per frame nor per save), the account that the
// lookup asked for, the recognised format, the natural size and the frame
// count. All of it lasts until the next SetPicture; bytes that give no
// picture are not kept.
//
// Threads: every member function belongs to the event-loop thread. The
// animation thread touches only the canvas, through its lock, and calls
// BoxSurface::Put with the canvas locked, after BoxSurface::AwaitFrame
// without it (a wait for the screen never holds up a paint); Paint hands the canvas to the view
// under the same lock, so neither ever shows half of the other's frame.
// CurrentFrame looks at the running animation's cursor through the frame
// player, which moves it on only under a lock of its own.
#ifndef SHOW_VIEWER_APP_CORE_PICTURE_BOX_MODEL_H
#define SHOW_VIEWER_APP_CORE_PICTURE_BOX_MODEL_H

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <utility>

#include "app/core/box_canvas.h"
#include "app/core/geometry.h"
#include "app/core/guarded.h"
#include "app/core/picture_description.h"
#include "common/text.h"
#include "picture/image.h"

class Picture;
class FrameCursor;
class FramePlayer;

// A view's way of getting the box's pixels onto the screen.
class BoxSurface {
 public:
  // On the animation thread, with the canvas locked: show `area` (box pixels,
  // within the canvas) now. A view that cannot draw from another thread asks
  // its event loop for a repaint instead; it must not block on that loop.
  virtual void Put(const BoxCanvas& canvas, const Rect& area) = 0;
  // On the event-loop thread: repaint the whole box in the next event pass.
  virtual void RepaintLater() = 0;
  // On the animation thread before each frame, with the canvas not locked:
  // a surface that takes only so many frames at a time may wait here a short
  // while for the screen, and must stop waiting once `stop` is requested.
  virtual void AwaitFrame(std::stop_token /*stop*/) {}

 protected:
  ~BoxSurface() = default;
};

// Where and how the box is shown: the part of it that the window shows, in
// the box's screen pixels; the display scale; the background (0xRRGGBB).
struct BoxLook {
  Rect visible;
  DisplayScale scale;
  std::uint32_t background = 0;
  bool operator==(const BoxLook&) const = default;
};

class PictureBoxModel {
 public:
  // `surface` must outlive the model.
  explicit PictureBoxModel(BoxSurface& surface);
  ~PictureBoxModel();
  PictureBoxModel(const PictureBoxModel&) = delete;
  PictureBoxModel& operator=(const PictureBoxModel&) = delete;

  // `account` (GBK) is the one that the lookup asked for: it names the file
  // that "save as" suggests. The bytes are moved in, not copied.
  void SetPicture(Bytes bytes, Text account = Text());
  bool HasPicture() const;

  // What shows now; format None without a picture.
  PictureFacts Facts() const { return facts_; }
  // The bytes of the picture that shows, as received; null without one.
  // Holding the pointer keeps them, whatever the box does next.
  std::shared_ptr<const Bytes> PictureBytes() const { return bytes_; }
  const Text& Account() const { return account_; }
  // A copy of the frame on the screen at natural size (premultiplied, its
  // transparent pixels kept); null without a picture.
  Image CurrentFrame() const;
  // Calls read(ImageView) once with that frame, without copying it, while the
  // animation holds still (a null view without a picture); `read` must not
  // call into the model.
  void ReadCurrentFrame(const std::function<void(ImageView)>& read) const;
  // True while the animation thread runs.
  bool IsAnimating() const;

  // A new look stops the animation, recomposes the frame held, and asks for
  // a repaint: no frame is ever put at an old scale or place after this
  // returns. The same look again does nothing.
  void SetLook(const BoxLook& look);
  const BoxLook& Look() const { return look_; }

  // The view's paint: `draw(const BoxCanvas&)` puts what the paint covers on
  // the screen, with the canvas locked. Then an animated picture starts.
  template <typename Draw>
  void Paint(Draw&& draw) {
    {
      auto canvas = canvas_.Lock();
      std::forward<Draw>(draw)(static_cast<const BoxCanvas&>(*canvas));
    }
    StartAnimationIfDue();
  }

  // Stops and joins the animation; the next Paint starts it again.
  void StopAnimation();

 private:
  void StartAnimationIfDue();
  // The frame of the cursor held here over the background, onto the canvas.
  void ComposeHeldFrame();
  void ShowNextFrame(const FrameCursor& cursor, std::stop_token stop);  // animation thread

  BoxSurface& surface_;

  // The event-loop thread's alone.
  BoxLook look_;
  std::shared_ptr<const Bytes> bytes_;
  Text account_;
  PictureFacts facts_;
  std::unique_ptr<const Picture> picture_;
  std::unique_ptr<FrameCursor> cursor_;  // held here while no animation runs
  std::unique_ptr<FramePlayer> player_;  // owns the cursor while it runs

  // Shared with the animation thread.
  Guarded<BoxCanvas> canvas_;
};

#endif
