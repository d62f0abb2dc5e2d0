// PictureAddress: the address of an account's picture on the picture server,
// as ShowLookup composes it on every platform.
//
// The picture host, "/", the account exactly as typed (already GBK; nothing
// trimmed, checked or escaped) and "/10/00/00.gif", with no scheme in front.
// Toolkit-free: both window programs share it.
#ifndef SHOW_VIEWER_APP_BASE_PICTURE_ADDRESS_H
#define SHOW_VIEWER_APP_BASE_PICTURE_ADDRESS_H

#include "common/text.h"

Text PictureAddress(const Text& pictureHost, const Text& account);

#endif
