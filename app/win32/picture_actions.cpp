/*
 * Builds the picture's popup menu and runs it, and wraps the clipboard copy and the file write so
 * that a failure becomes an error box over the owner. TrackPictureMenu builds a fresh menu from
 * the given state on each call and destroys it once the choice has come back, so the menu always
 * matches the state passed in.
 */
#include "app/win32/picture_actions.h"

#include "app/win32/picture_clipboard.h"
#include "common/save_file.h"
#include "common/win32/wide_text.h"

namespace {

void ShowFailure(HWND owner, const std::string& message, const char* title) {
  MessageBoxW(owner, WideFromUtf8(message).c_str(), WideFromUtf8(title).c_str(),
              MB_OK | MB_ICONERROR);
}

}  // namespace

HMENU CreatePictureMenu(const PictureMenuState& state) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return nullptr;
  const struct {
    int command;
    const char* text;
    bool enabled;
  } items[] = {{kCopyPictureCommand, kCopyPictureItem, state.copyEnabled},
               {kSavePictureCommand, kSavePictureItem, state.saveEnabled}};
  for (const auto& item : items) {
    // Each item's identifier is its command value, which is what TrackPopupMenu returns when that
    // item is picked.
    AppendMenuW(menu, MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED),
                static_cast<UINT_PTR>(item.command), WideFromUtf8(item.text).c_str());
  }
  return menu;
}

int TrackPictureMenu(HWND owner, POINT screen, const PictureMenuState& state) {
  HMENU menu = CreatePictureMenu(state);
  if (!menu) return 0;
  // TPM_RETURNCMD: the choice comes back here, not as WM_COMMAND later.
  const int command = static_cast<int>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, screen.x,
                     screen.y, 0, owner, nullptr));
  // The menu is destroyed whatever was picked, since it lives only for this one call.
  DestroyMenu(menu);
  return command;
}

bool CopyFrameWithMessage(HWND owner, const ImageView& frame) {
  const ClipboardResult result = PutFrameOnClipboard(owner, frame);
  if (!result.ok) ShowFailure(owner, CopyFailedMessage(result.reason), kCopyPictureTitle);
  return result.ok;
}

bool SaveBytesWithMessage(HWND owner, const std::filesystem::path& path, const Bytes& bytes) {
  const SaveResult result = WriteFileAtomically(path, bytes);
  // The path is shown in UTF-8, converted from its native wide form.
  if (!result.ok) {
    ShowFailure(owner, SaveFailedMessage(Utf8FromWide(path.native()), result.reason),
                kSavePictureTitle);
  }
  return result.ok;
}
