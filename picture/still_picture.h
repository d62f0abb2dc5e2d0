// A picture of one image: its cursor always stands on that image.
//
// MakeStillPicture takes a decoded image (any format), turns it into
// Format_ARGB32_Premultiplied once, and shares it read-only with every cursor;
// nothing ever writes it afterwards, so cursors on different threads are safe.
// A null image gives nullptr.
#ifndef SHOW_VIEWER_APP_PICTURE_STILL_PICTURE_H
#define SHOW_VIEWER_APP_PICTURE_STILL_PICTURE_H

#include <memory>

#include "app/picture/picture.h"

std::unique_ptr<const Picture> MakeStillPicture(QImage image);

#endif
