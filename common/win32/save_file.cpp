// WriteFileAtomically on Windows: a temporary file of our own in the target's
// folder (CreateFileW with CREATE_NEW, so an existing file is never taken
// over), every byte written with WriteFile and checked, FlushFileBuffers,
// CloseHandle checked, then the temporary takes the target's place:
// - over an existing file, ReplaceFileW, which gives the new contents the
//   file's attributes (hidden, archive, ...), its access control list, its
//   creation time and its other names, as a write in place would keep them
//   (the attributes are also given to the temporary first: Wine's
//   ReplaceFileW keeps none);
//   a read-only file is refused (Windows refuses it; Wine as root would not,
//   so the attributes are asked just before);
// - where there is no file (or a folder, which the move then refuses),
//   MoveFileExW with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH, so
//   that a file made meanwhile is replaced in one step as well.
// On any failure the temporary is deleted and the reason is the system's
// message for the error.
#include "common/save_file.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "common/win32/wide_text.h"

namespace {

SaveResult Failed(DWORD error) { return SaveResult{false, SystemMessage(error)}; }

// A new file in `target`'s folder that nobody else has,
// "~show-viewer-<process>-<n>.tmp" (short, whatever the target's name is),
// created exclusively. INVALID_HANDLE_VALUE, with the last error set, when
// none can be made.
HANDLE CreateTemporaryBeside(const std::filesystem::path& target, std::wstring& name) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    wchar_t own[64];
    std::swprintf(own, 64, L"~show-viewer-%lu-%u.tmp",
                  static_cast<unsigned long>(GetCurrentProcessId()), counter.fetch_add(1));
    name = (target.parent_path() / own).native();
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      SetLastError(error);
      return INVALID_HANDLE_VALUE;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return INVALID_HANDLE_VALUE;
}

bool WriteAll(HANDLE file, const Bytes& bytes) {
  const unsigned char* at = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const DWORD chunk = left > (DWORD{1} << 30) ? (DWORD{1} << 30) : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!WriteFile(file, at, chunk, &written, nullptr)) return false;
    if (written == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    at += written;
    left -= written;
  }
  return true;
}

// Puts the finished temporary in `path`'s place; false with the last error
// set when it cannot.
bool TakePlace(const std::wstring& temporary, const std::filesystem::path& path) {
  const DWORD existing = GetFileAttributesW(path.c_str());
  if (existing == INVALID_FILE_ATTRIBUTES || (existing & FILE_ATTRIBUTE_DIRECTORY)) {
    return MoveFileExW(temporary.c_str(), path.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  }
  if (existing & FILE_ATTRIBUTE_READONLY) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  // Windows' ReplaceFileW gives the temporary these itself; Wine's only
  // renames it into place.
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  if (existing & kKept) SetFileAttributesW(temporary.c_str(), existing & kKept);
  if (ReplaceFileW(path.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                   nullptr, nullptr)) {
    return true;
  }
  // Gone since it was asked: nothing to keep.
  if (GetLastError() != ERROR_FILE_NOT_FOUND) return false;
  return MoveFileExW(temporary.c_str(), path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

}  // namespace

SaveResult WriteFileAtomically(const std::filesystem::path& path, const Bytes& bytes) {
  if (path.empty() || !path.has_filename()) return Failed(ERROR_INVALID_NAME);
  std::wstring temporary;
  HANDLE file = CreateTemporaryBeside(path, temporary);
  if (file == INVALID_HANDLE_VALUE) return Failed(GetLastError());

  bool ok = WriteAll(file, bytes) && FlushFileBuffers(file);
  DWORD error = ok ? ERROR_SUCCESS : GetLastError();
  if (!CloseHandle(file) && ok) {
    ok = false;
    error = GetLastError();
  }
  if (ok && !TakePlace(temporary, path)) {
    ok = false;
    error = GetLastError();
  }
  if (!ok) {
    DeleteFileW(temporary.c_str());
    return Failed(error);
  }
  return SaveResult{true, {}};
}
