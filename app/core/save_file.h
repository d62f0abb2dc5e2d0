// Writing a file that the user asked for, so that it is either written whole
// or not at all.
//
// WriteFileAtomically writes the bytes into a new temporary file in the
// target's folder, checks every write, flushes the file to the disk, and only
// then renames it over the target (an existing file of that name is replaced
// at once, never truncated first). Whatever fails (no permission, a full
// disk, a folder that has gone, a target that is a folder), the temporary is
// removed, the target is left as it was, and the result carries the system's
// reason (UTF-8). Each platform has its own implementation, chosen by the
// build.
#ifndef SHOW_VIEWER_APP_CORE_SAVE_FILE_H
#define SHOW_VIEWER_APP_CORE_SAVE_FILE_H

#include <filesystem>
#include <string>

#include "common/text.h"

struct SaveResult {
  bool ok = false;
  std::string reason;  // why not, in the system's words; empty when ok
};

SaveResult WriteFileAtomically(const std::filesystem::path& path, const Bytes& bytes);

#endif
