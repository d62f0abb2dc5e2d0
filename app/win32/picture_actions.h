// The picture box's context menu on Windows and what its items do, apart
// from the window: the menu with the app core's two items (disabled while no
// picture shows), copying a frame with a message when the clipboard refuses
// it, and writing the picture's bytes with a message when the write fails.
// The messages name the file and give the system's reason; no message box
// is shown for a success.
#ifndef SHOW_VIEWER_APP_WIN32_PICTURE_ACTIONS_H
#define SHOW_VIEWER_APP_WIN32_PICTURE_ACTIONS_H

#include <windows.h>

#include <filesystem>

#include "app/core/picture_menu.h"
#include "common/text.h"
#include "picture/image.h"

// The menu's commands, also sent as WM_COMMAND (Ctrl+S sends the second).
inline constexpr int kCopyPictureCommand = 0x7001;
inline constexpr int kSavePictureCommand = 0x7002;

// The menu with both items, each enabled as `state` says. The caller destroys it.
HMENU CreatePictureMenu(const PictureMenuState& state);
// Shows that menu at `screen` for `owner` and returns the command picked;
// 0 when the menu was dismissed or a disabled item was clicked.
int TrackPictureMenu(HWND owner, POINT screen, const PictureMenuState& state);

// Puts `frame` on the clipboard; a message box over `owner` when it cannot.
bool CopyFrameWithMessage(HWND owner, const ImageView& frame);
// Writes `bytes` to `path` (common/save_file.h); a message box over `owner` naming
// the file and the reason when it cannot.
bool SaveBytesWithMessage(HWND owner, const std::filesystem::path& path, const Bytes& bytes);

#endif
