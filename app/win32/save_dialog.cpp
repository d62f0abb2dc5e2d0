/*
 * Asks the user for a save path, trying the COM item dialog first when that kind is asked for. It
 * falls back to the classic GetSaveFileNameW dialog when the item dialog cannot be made, or fails
 * while its owner still exists. Both dialogs get one filter built from the SaveFilter, the
 * suggested name, the title and the default extension, and both prompt before overwriting. A
 * cancel, a failed result or a vanished owner yields no path.
 */
#include "app/win32/save_dialog.h"

#include <commdlg.h>
#include <shobjidl.h>

#include <vector>

#include "app/win32/com_apartment.h"
#include "app/win32/system_functions.h"
#include "common/win32/wide_text.h"

namespace {

// "*.jpg *.jpeg" as Windows lists patterns: "*.jpg;*.jpeg".
std::wstring Patterns(const SaveFilter& filter) {
  std::wstring patterns = WideFromUtf8(filter.patterns);
  for (wchar_t& c : patterns) {
    if (c == L' ') c = L';';
  }
  return patterns;
}

// A COM interface pointer released when it goes.
template <typename Interface>
class ComPointer {
 public:
  ComPointer() = default;
  ~ComPointer() {
    if (pointer_) pointer_->Release();
  }
  ComPointer(const ComPointer&) = delete;
  ComPointer& operator=(const ComPointer&) = delete;
  Interface* operator->() const { return pointer_; }
  // Out lets a creating call fill the slot; use it only while the slot is empty, since a pointer
  // already held would be overwritten without Release.
  Interface** Out() { return &pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

 private:
  Interface* pointer_ = nullptr;
};

// kUnavailable lets the classic dialog be tried next; kNone means no path and no retry.
enum class Outcome { kChosen, kNone, kUnavailable };

Outcome AskWithItemDialog(HWND owner, const std::wstring& name, const SaveFilter& filter,
                          const std::wstring& title, std::filesystem::path& chosen) {
  if (!EnsureComApartment()) return Outcome::kUnavailable;
  ComPointer<IFileSaveDialog> dialog;
  if (FAILED(system_functions::CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER,
                                                IID_IFileSaveDialog,
                                                reinterpret_cast<void**>(dialog.Out()))) ||
      !dialog) {
    return Outcome::kUnavailable;
  }
  FILEOPENDIALOGOPTIONS options = 0;
  // Whatever options GetOptions reports are kept (none if it fails), and these are added:
  // file-system paths only, an overwrite prompt, an existing folder and no read-only file.
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_FORCEFILESYSTEM | FOS_OVERWRITEPROMPT | FOS_PATHMUSTEXIST |
                     FOS_NOREADONLYRETURN);
  const std::wstring filterName = WideFromUtf8(filter.name);
  const std::wstring patterns = Patterns(filter);
  const COMDLG_FILTERSPEC types[] = {{filterName.c_str(), patterns.c_str()}};
  dialog->SetFileTypes(1, types);
  // The index is 1-based, so 1 selects the only type.
  dialog->SetFileTypeIndex(1);
  const std::wstring extension = WideFromUtf8(filter.extension);
  if (!extension.empty()) dialog->SetDefaultExtension(extension.c_str());
  dialog->SetTitle(title.c_str());
  dialog->SetFileName(name.c_str());

  const HRESULT shown = dialog->Show(owner);
  // A cancel is the user's answer, so no fallback dialog follows it.
  if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return Outcome::kNone;
  // Another failure falls back only while the owner still exists; if the owner was destroyed
  // during the dialog, nothing is chosen and nothing is written.
  if (FAILED(shown)) return IsWindow(owner) ? Outcome::kUnavailable : Outcome::kNone;
  ComPointer<IShellItem> item;
  wchar_t* path = nullptr;
  if (FAILED(dialog->GetResult(item.Out())) || !item ||
      FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path) {
    return Outcome::kNone;
  }
  chosen = path;
  system_functions::CoTaskMemFree(path);
  return Outcome::kChosen;
}

Outcome AskWithClassicDialog(HWND owner, const std::wstring& name, const SaveFilter& filter,
                             const std::wstring& title, std::filesystem::path& chosen) {
  // "name\0patterns\0\0"
  std::wstring filters = WideFromUtf8(filter.name);
  // The list needs explicit nulls between the name and the patterns, and a double null at its end.
  filters += L'\0';
  filters += Patterns(filter);
  filters += L'\0';
  filters += L'\0';
  // Room for any path the dialog may return.
  std::vector<wchar_t> file(32768, L'\0');
  // The suggested name seeds the buffer and is cut short to leave room for a terminator; the rest
  // of the buffer stays zero.
  name.copy(file.data(), std::min(name.size(), file.size() - 1));
  const std::wstring extension = WideFromUtf8(filter.extension);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filters.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrTitle = title.c_str();
  dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN |
                 OFN_HIDEREADONLY;
  // Cancel and failure both return false here, and neither gives a path.
  if (!system_functions::GetSaveFileNameW(&dialog)) return Outcome::kNone;
  chosen = file.data();
  return Outcome::kChosen;
}

}  // namespace

std::optional<std::filesystem::path> AskSavePath(HWND owner, const std::string& suggestedName,
                                                 const SaveFilter& filter, const char* title,
                                                 SaveDialogKind kind) {
  const std::wstring name = WideFromUtf8(suggestedName);
  const std::wstring caption = WideFromUtf8(title);
  std::filesystem::path chosen;
  Outcome outcome = Outcome::kUnavailable;
  if (kind == SaveDialogKind::kItemDialog) {
    outcome = AskWithItemDialog(owner, name, filter, caption, chosen);
  }
  // The classic dialog runs when the item dialog was not asked for or was unavailable, but only if
  // the owner is null or still a window.
  if (outcome == Outcome::kUnavailable && (!owner || IsWindow(owner))) {
    outcome = AskWithClassicDialog(owner, name, filter, caption, chosen);
  }
  if (outcome != Outcome::kChosen) return std::nullopt;
  return chosen;
}
