#include "app/win32/show_lookup.h"

#include "app/base/picture_address.h"
#include "app/win32/main_window.h"
#include "common/gbk.h"
#include "web/web_request.h"

void ShowLookup(MainWindow& window, const Text& pictureHost) {
  if (!window.IsAlive()) return;
  const Text address = PictureAddress(pictureHost, GbkFromUtf16(window.AccountText()));
  const Bytes body = WebRequest(address);
  // The window may have been closed in one of WebRequest's event passes.
  if (window.IsAlive()) window.SetPicture(body);
}
