// The picture server that the program asks for pictures: host or host:port.
// The program's build decides where it comes from: the shipped program has it
// compiled in (PICTURE_HOST) and reads nothing at run time; the end-to-end
// tests' build of the program takes it from the test that starts it, whose
// picture server listens on a port that the system picked.
#ifndef SHOW_VIEWER_APP_CORE_PICTURE_HOST_H
#define SHOW_VIEWER_APP_CORE_PICTURE_HOST_H

#include "common/text.h"

Text PictureHost();

#endif
