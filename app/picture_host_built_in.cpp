// The picture host compiled into the program.
#include "app/core/picture_host.h"

#ifndef PICTURE_HOST
#error "PICTURE_HOST must be defined by the build"
#endif

Text PictureHost() { return Text(PICTURE_HOST); }
