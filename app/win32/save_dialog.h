// The save dialog of "save picture as" on Windows: the common item dialog
// (IFileSaveDialog), or GetSaveFileNameW where COM or that dialog cannot be
// had. It starts from the suggested name, lists the picture format's filter
// only, adds the format's extension to a name typed without one, asks before
// replacing an existing file, and takes only file-system paths of folders
// that exist.
//
// The dialog is modal to `owner` and runs its own message loop on this
// thread; when the owner is destroyed meanwhile, the dialog goes with it and
// the answer is "no file".
#ifndef SHOW_VIEWER_APP_WIN32_SAVE_DIALOG_H
#define SHOW_VIEWER_APP_WIN32_SAVE_DIALOG_H

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/core/picture_menu.h"

enum class SaveDialogKind {
  kItemDialog,  // IFileSaveDialog, falling back to the classic one
  kClassic,     // GetSaveFileNameW only
};

// The chosen path; nothing when the user cancelled or the dialog went away.
// `suggestedName` and `title` are UTF-8.
std::optional<std::filesystem::path> AskSavePath(HWND owner, const std::string& suggestedName,
                                                 const SaveFilter& filter, const char* title,
                                                 SaveDialogKind kind = SaveDialogKind::kItemDialog);

#endif
