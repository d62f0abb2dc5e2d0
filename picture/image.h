// Image: a picture's pixels as the picture core hands them out, with no
// toolkit type involved: width, height, the distance between rows in bytes,
// and 32-bit pixels in premultiplied ARGB, each a native std::uint32_t laid
// out as 0xAARRGGBB (so B, G, R, A in memory on a little-endian machine, the
// order that Qt's Format_ARGB32_Premultiplied and a Windows DIB section use).
//
// An Image is a cheap handle: copies share one pixel block, which lives as
// long as the last copy. Whoever writes pixels must own the only handle to
// them (Allocate gives one); once an Image has been handed out it is read
// only, so any number of threads may read it. A null Image has no pixels and
// a size of 0 x 0.
#ifndef SHOW_VIEWER_PICTURE_IMAGE_H
#define SHOW_VIEWER_PICTURE_IMAGE_H

#include <cstddef>
#include <cstdint>
#include <memory>

class Image {
 public:
  Image() = default;

  // A fully transparent image of this size, or a null image when the size is
  // not positive or the memory cannot be had.
  static Image Allocate(int width, int height);
  // An image over pixels that somebody else allocated: `owner` keeps them
  // alive and releases them when the last copy goes. `stride` is in bytes,
  // at least a row's (a smaller one gives a null image).
  static Image Adopt(std::shared_ptr<void> owner, std::uint32_t* pixels, int width, int height,
                     std::ptrdiff_t stride);

  bool IsNull() const { return pixels_ == nullptr; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  std::ptrdiff_t Stride() const { return stride_; }

  const std::uint32_t* Row(int y) const { return Advance(y); }
  // Writing is for the only holder of the pixels (see above).
  std::uint32_t* MutableRow(int y) const { return Advance(y); }
  const std::uint32_t* Pixels() const { return pixels_; }

  // A new image, the only handle to its pixels, holding a copy of the area of
  // `width` x `height` at (x, y). Null when the area is empty or does not lie
  // within this image, or when the memory cannot be had.
  Image CopyArea(int x, int y, int width, int height) const;
  Image Copy() const { return CopyArea(0, 0, width_, height_); }

  // True when another handle to these pixels exists, so that they must not be
  // written. When it says false, whatever another thread did with the pixels
  // before it let its handle go is over, and the only holder may write them.
  bool IsShared() const;

 private:
  std::uint32_t* Advance(int y) const {
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(pixels_) +
                                            stride_ * y);
  }

  std::shared_ptr<void> owner_;
  std::uint32_t* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::ptrdiff_t stride_ = 0;
};

#endif
