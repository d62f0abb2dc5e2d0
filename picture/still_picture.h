// A picture of one image: its cursor always stands on that image.
//
// MakeStillPicture takes a decoded image and shares it read-only with every
// cursor; nothing ever writes it afterwards, so cursors on different threads
// are safe. A null image gives nullptr.
#ifndef SHOW_VIEWER_PICTURE_STILL_PICTURE_H
#define SHOW_VIEWER_PICTURE_STILL_PICTURE_H

#include <memory>

#include "picture/image.h"
#include "picture/picture.h"

std::unique_ptr<const Picture> MakeStillPicture(Image image);

#endif
