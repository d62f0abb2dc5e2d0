// ImageView: a picture core Image as a QImage for drawing, without copying its
// pixels.
//
// The QImage is Format_ARGB32_Premultiplied (the Image's own layout) over the
// Image's pixels and stride. It is read-only: Qt copies the pixels before any
// write through it. It holds a handle to the Image until its last copy goes,
// so the pixels live as long as it does, and whoever composes the Image sees
// them as shared (Image::IsShared) and writes elsewhere. A null Image gives a
// null QImage.
#ifndef SHOW_VIEWER_APP_PICTUREBOX_IMAGE_VIEW_H
#define SHOW_VIEWER_APP_PICTUREBOX_IMAGE_VIEW_H

#include <QImage>

#include "picture/image.h"

QImage ImageView(const Image& image);

#endif
