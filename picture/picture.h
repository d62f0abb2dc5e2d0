// A decoded picture as the picture box shows it, and the way to walk its frames.
//
// DecodePicture recognises the format by the first bytes (JPEG, BMP, ICO, CUR,
// GIF, PCX with 8 or 1 bits per pixel; anything else, PNG included, and data
// shorter than 6 bytes is not recognised) and decodes it with the decoder for
// that format only. Unrecognised, undecodable, truncated or oversized data
// gives nullptr: never a crash, with memory and time bounded. The picture
// keeps copies of whatever it needs: `data` may go away once it returns.
//
// A Picture is immutable once made and may be read from any thread. Each
// FrameCursor is independent: it is used by one thread at a time and shares
// no mutable state with the Picture or with other cursors, so the animation
// thread owns its cursor while the event-loop thread paints from another.
// What a cursor shows is borrowed from it (an ImageView): whoever needs a
// frame for longer copies it.
// An animated GIF is composed frame by frame as the cursor moves on. A short,
// small one keeps its composed frames after the first pass (kMaxGifKeptFrameBytes
// in all); any other stays at the encoded bytes plus a few canvases, whatever
// the frame count.
#ifndef SHOW_VIEWER_PICTURE_PICTURE_H
#define SHOW_VIEWER_PICTURE_PICTURE_H

#include <cstddef>
#include <memory>

#include "picture/image.h"

// A picture's width and height in pixels.
struct PictureSize {
  int width = 0;
  int height = 0;
  bool operator==(const PictureSize&) const = default;
};

class FrameCursor {
 public:
  virtual ~FrameCursor() = default;
  // The frame shown now, composed over everything before it, as the whole
  // picture (a GIF's logical screen); pixels no image has covered yet are
  // fully transparent. The view stays good until the cursor moves on or goes.
  virtual ImageView Current() const = 0;
  // How long Current() stays, in milliseconds (a GIF delay of 0 gives 50).
  virtual int DelayMs() const = 0;
  // Moves on to the next frame; after the last one, back to the first.
  virtual void Advance() = 0;
};

class Picture {
 public:
  virtual ~Picture() = default;
  virtual PictureSize Size() const = 0;
  // True for a GIF that holds more than one image.
  virtual bool IsAnimated() const = 0;
  // How many frames the cursor goes through: 1 for a still picture, the
  // images that play for a GIF (none after the first broken one).
  virtual int FrameCount() const = 0;
  // A new cursor standing on the first frame.
  virtual std::unique_ptr<FrameCursor> Frames() const = 0;
};

std::unique_ptr<const Picture> DecodePicture(const unsigned char* data, std::size_t size);

#endif
