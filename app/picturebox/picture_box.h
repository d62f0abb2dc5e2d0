// ShowPicture's widget: a borderless box that shows one picture at its natural
// size from its top-left corner over the button-face colour, clipped at its
// edges, and plays an animated GIF on a thread of its own.
//
// SetPictureBytes keeps a copy of the bytes, stops and joins the animation of
// the previous picture first, decodes the new one (unrecognised or broken data
// leave the box with its background only) and schedules a repaint for the next
// event pass; it never paints by itself. The animation starts at the first paint
// after the picture was set and runs until the picture is replaced or removed or
// the box is destroyed; it keeps moving while the event-loop thread is blocked.
// On X11 the box is a native window that the thread draws into through an xcb
// connection of the box's own; elsewhere the thread asks for repaints. The
// thread never touches a widget.
#ifndef SHOW_VIEWER_APP_PICTUREBOX_PICTURE_BOX_H
#define SHOW_VIEWER_APP_PICTUREBOX_PICTURE_BOX_H

#include <QWidget>

#include "common/text.h"

class PictureBox : public QWidget {
  Q_OBJECT
 public:
  explicit PictureBox(QWidget* parent = nullptr);
  ~PictureBox() override;

  void SetPictureBytes(const Bytes& bytes);
  bool HasPicture() const;
  // ... (implementation details private)
};

#endif
