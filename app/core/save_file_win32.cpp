// WriteFileAtomically on Windows: a temporary file of our own in the target's
// folder (CreateFileW with CREATE_NEW, so an existing file is never taken
// over), every byte written with WriteFile and checked, FlushFileBuffers,
// CloseHandle checked, then MoveFileExW over the target with
// MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH. A read-only target is
// refused before anything is written. On any failure the temporary is
// deleted and the reason is the system's message for the error.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "app/core/save_file.h"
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

}  // namespace

SaveResult WriteFileAtomically(const std::filesystem::path& path, const Bytes& bytes) {
  if (path.empty() || !path.has_filename()) return Failed(ERROR_INVALID_NAME);
  // A read-only file is not replaced. Windows refuses to rename over one;
  // asking first keeps that where it would not (Wine as root).
  const DWORD existing = GetFileAttributesW(path.c_str());
  if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_READONLY) &&
      !(existing & FILE_ATTRIBUTE_DIRECTORY)) {
    return Failed(ERROR_ACCESS_DENIED);
  }
  std::wstring temporary;
  HANDLE file = CreateTemporaryBeside(path, temporary);
  if (file == INVALID_HANDLE_VALUE) return Failed(GetLastError());

  bool ok = WriteAll(file, bytes) && FlushFileBuffers(file);
  DWORD error = ok ? ERROR_SUCCESS : GetLastError();
  if (!CloseHandle(file) && ok) {
    ok = false;
    error = GetLastError();
  }
  if (ok && !MoveFileExW(temporary.c_str(), path.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ok = false;
    error = GetLastError();
  }
  if (!ok) {
    DeleteFileW(temporary.c_str());
    return Failed(error);
  }
  return SaveResult{true, {}};
}
