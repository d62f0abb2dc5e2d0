// ShowLookup on Windows: one press of ShowButton, from the typed account to
// the picture.
//
// Reads AccountEdit (UTF-16, converted to GBK with code page 936, "?" for a
// character GBK cannot hold), composes PictureAddress (app/base), and hands
// whatever WebRequest returns to ShowPicture. WebRequest runs event passes
// while it downloads, so another lookup may run inside this one, and the
// window may be closed meanwhile: the picture is set only if the window is
// still alive when the download is over; otherwise the controls, which are
// gone, are left alone.
#ifndef SHOW_VIEWER_APP_WIN32_SHOW_LOOKUP_H
#define SHOW_VIEWER_APP_WIN32_SHOW_LOOKUP_H

#include "common/text.h"

class MainWindow;

void ShowLookup(MainWindow& window, const Text& pictureHost);

#endif
