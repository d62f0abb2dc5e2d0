// Puts a frame of the picture on the Windows clipboard, in three forms that
// other programs read:
// - CF_DIBV5: 32 bits per pixel with straight alpha (BI_BITFIELDS, an alpha
//   mask, sRGB), rows bottom-up;
// - CF_DIB: 24 bits per pixel, the frame over white, for readers that know no
//   alpha (Wine offers it to X as image/bmp; a clipboard with CF_DIBV5 alone
//   reaches X as a bitmap that common readers refuse);
// - the registered format "PNG", with alpha (X's image/png under Wine).
//
// Another program may hold the clipboard open: opening it is tried a few
// times over a short, bounded wait, then the copy fails with the system's
// reason. Nothing waits for another program beyond that.
#ifndef SHOW_VIEWER_APP_WIN32_PICTURE_CLIPBOARD_H
#define SHOW_VIEWER_APP_WIN32_PICTURE_CLIPBOARD_H

#include <windows.h>

#include <string>

#include "picture/image.h"

struct ClipboardResult {
  bool ok = false;
  std::string reason;  // the system's words (UTF-8); empty when ok
};

// `owner` becomes the clipboard's owner; the event-loop thread's window.
ClipboardResult PutFrameOnClipboard(HWND owner, const ImageView& frame);

// The name under which the PNG format is registered.
inline constexpr wchar_t kPngClipboardFormat[] = L"PNG";

#endif
