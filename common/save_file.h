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
//
// A file that the user may not write (a read-only one) is refused with the
// system's reason, even where the folder would let a new file take its
// place: the user asked to write that file, and the system says no.
//
// A symbolic link (POSIX) is followed, through a chain of links, to the file
// that it names, and that file is written: the temporary is made in that
// file's folder and renamed over it, and the link stays as it was and names
// the new contents. This is what editors do, and what writing through the
// link in place would do; renaming over the link itself would put a plain
// file where the link was and leave the file that it names unchanged. A
// dangling link is followed too: the file is made where the link points (as
// writing through it would make it), so that the link then works; where
// that folder does not exist, the save fails with the system's reason. The
// save needs write permission on the named file's folder, not the link's.
#ifndef SHOW_VIEWER_COMMON_SAVE_FILE_H
#define SHOW_VIEWER_COMMON_SAVE_FILE_H

#include <filesystem>
#include <string>

#include "common/text.h"

struct SaveResult {
  bool ok = false;
  std::string reason;  // why not, in the system's words; empty when ok
};

SaveResult WriteFileAtomically(const std::filesystem::path& path, const Bytes& bytes);

#endif
