/*
 * Joins host, account and the fixed picture path into one Text.
 */
#include "app/base/picture_address.h"

Text PictureAddress(const Text& pictureHost, const Text& account) {
  return pictureHost + Text("/") + account + Text("/10/00/00.gif");
}
