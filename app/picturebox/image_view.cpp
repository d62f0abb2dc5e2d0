#include "app/picturebox/image_view.h"

namespace {

// Runs when the last QImage over the pixels goes, on whichever thread that is.
void LetGo(void* handle) { delete static_cast<Image*>(handle); }

}  // namespace

QImage ImageView(const Image& image) {
  if (image.IsNull()) return QImage();
  auto* handle = new Image(image);
  // The const form of the constructor: Qt never writes these pixels.
  QImage view(reinterpret_cast<const uchar*>(image.Pixels()), image.Width(), image.Height(),
              image.Stride(), QImage::Format_ARGB32_Premultiplied, LetGo, handle);
  if (view.isNull()) delete handle;  // Qt calls LetGo only for an image it made
  return view;
}
