// The picture core's pixels, with no toolkit type involved: width, height,
// the distance between rows in bytes, and 32-bit pixels in premultiplied
// ARGB, each a native std::uint32_t laid out as 0xAARRGGBB (so B, G, R, A in
// memory on a little-endian machine, the order that Qt's
// Format_ARGB32_Premultiplied and a Windows DIB section use).
//
// Three types, so that who may write which pixels shows in the code:
// - ImageBuffer owns its pixels alone and is the only way to write them. It
//   moves but never copies. A decoder fills one and hands it over as an Image.
// - Image is a read-only handle: copies share one pixel block, which lives as
//   long as the last copy, and any number of threads may read it. Nothing can
//   write through it.
// - ImageView borrows the pixels of either, read-only, for as long as its
//   owner leaves them as they are (FrameCursor::Current says how long).
// A null image of any kind has no pixels and a size of 0 x 0.
#ifndef SHOW_VIEWER_PICTURE_IMAGE_H
#define SHOW_VIEWER_PICTURE_IMAGE_H

#include <cstddef>
#include <cstdint>
#include <memory>

class Image;

class ImageView {
 public:
  ImageView() = default;
  ImageView(const std::uint32_t* pixels, int width, int height, std::ptrdiff_t stride);

  bool IsNull() const { return pixels_ == nullptr; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  std::ptrdiff_t Stride() const { return stride_; }
  const std::uint32_t* Pixels() const { return pixels_; }
  const std::uint32_t* Row(int y) const {
    return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const unsigned char*>(pixels_) +
                                                  stride_ * y);
  }

  // A new image holding a copy of the area of `width` x `height` at (x, y).
  // Null when the area is empty or does not lie within this view, or when the
  // memory cannot be had.
  Image CopyArea(int x, int y, int width, int height) const;
  Image Copy() const;

 private:
  const std::uint32_t* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::ptrdiff_t stride_ = 0;
};

class ImageBuffer {
 public:
  ImageBuffer() = default;
  ImageBuffer(ImageBuffer&&) = default;
  ImageBuffer& operator=(ImageBuffer&&) = default;

  // A fully transparent buffer of this size, or a null one when the size is
  // not positive or the memory cannot be had.
  static ImageBuffer Allocate(int width, int height);
  // A buffer whose pixels are left as the allocator gives them, for a writer
  // that fills every pixel itself.
  static ImageBuffer AllocateUncleared(int width, int height);
  // A buffer over pixels that somebody else allocated: `owner`, which nobody
  // else may hold, releases them when the buffer, or the Image made of it,
  // lets them go. `stride` is in bytes, at least a row's (a smaller one gives
  // a null buffer).
  static ImageBuffer Adopt(std::shared_ptr<void> owner, std::uint32_t* pixels, int width,
                           int height, std::ptrdiff_t stride);

  bool IsNull() const { return view_.IsNull(); }
  int Width() const { return view_.Width(); }
  int Height() const { return view_.Height(); }
  const std::uint32_t* Row(int y) const { return view_.Row(y); }
  std::uint32_t* MutableRow(int y) { return const_cast<std::uint32_t*>(view_.Row(y)); }
  ImageView View() const { return view_; }

  // The pixels as a read-only Image, without copying them; the buffer is null
  // afterwards.
  Image Share() &&;

 private:
  friend class Image;
  std::shared_ptr<void> owner_;  // held by this buffer alone
  ImageView view_;
};

class Image {
 public:
  Image() = default;

  bool IsNull() const { return view_.IsNull(); }
  int Width() const { return view_.Width(); }
  int Height() const { return view_.Height(); }
  std::ptrdiff_t Stride() const { return view_.Stride(); }
  const std::uint32_t* Pixels() const { return view_.Pixels(); }
  const std::uint32_t* Row(int y) const { return view_.Row(y); }
  ImageView View() const { return view_; }
  // An Image stands wherever a view is read.
  operator ImageView() const { return view_; }

  Image CopyArea(int x, int y, int width, int height) const {
    return view_.CopyArea(x, y, width, height);
  }
  Image Copy() const { return view_.Copy(); }

 private:
  friend class ImageBuffer;
  std::shared_ptr<const void> owner_;
  ImageView view_;
};

#endif
