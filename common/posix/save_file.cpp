// WriteFileAtomically on POSIX: the links in the way followed by hand
// (readlink) to the file that they name, then a temporary made with O_EXCL
// beside that file (so the rename stays on one file system), every write and
// the fsync and close checked, then rename(2), which replaces the target in
// one step.
// The temporary gets the target's permissions when the target exists, the
// usual 0666 less the umask otherwise (mkstemp would make it 0600).
//
// A write past the user's file-size limit (RLIMIT_FSIZE) raises SIGXFSZ,
// whose default action ends the process. The saving thread blocks that
// signal for its writes alone, so that the write fails with EFBIG and the
// save reports it like any other failure; the signal that the write raised
// is taken from the thread before the block is lifted. The process's
// disposition of the signal and the other threads' masks stay as they were.
#include "common/save_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <ctime>
#include <random>
#include <string>
#include <system_error>

namespace {

constexpr int kTemporaryAttempts = 100;
constexpr std::size_t kMaxWrite = std::size_t{1} << 30;
constexpr int kMaxLinks = 40;  // as many as the kernel follows in one name

SaveResult Failure(int error) { return {false, std::generic_category().message(error)}; }

// A name that no other file in the folder is likely to have, hidden.
std::string TemporaryName() {
  thread_local std::mt19937_64 random{std::random_device{}()};
  constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string name = ".show-viewer-";
  for (int i = 0; i < 12; ++i) name += kDigits[random() % (sizeof kDigits - 1)];
  return name + ".tmp";
}

int CloseChecked(int fd) {
  // On Linux the descriptor is gone even when close reports EINTR: never retry.
  return close(fd) == 0 || errno == EINTR ? 0 : errno;
}

int WriteAll(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, std::min(size, kMaxWrite));
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return EIO;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

// The file that `path` names: `path` itself, or, when it is a symbolic link,
// the name at the end of its chain of links, which need not exist. 0, or why
// the chain cannot be followed (ELOOP when it is too long).
int FollowLinks(std::filesystem::path& path) {
  for (int links = 0;; ++links) {
    struct stat status;
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return 0;
    if (links == kMaxLinks) return ELOOP;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length < 0) return errno;
    if (static_cast<std::size_t>(length) == target.size()) return ENAMETOOLONG;
    target.resize(static_cast<std::size_t>(length));
    const std::filesystem::path next(target);
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
}

// SIGXFSZ blocked on this thread while the object lives. A SIGXFSZ that a
// write raised meanwhile waits on the thread; it is taken, without waiting,
// before the thread's mask is put back, so no handler ever sees it. A thread
// that had the signal blocked already keeps it blocked, and what waits.
class FileSizeSignalBlocked {
 public:
  FileSizeSignalBlocked() {
    sigemptyset(&fileSize_);
    sigaddset(&fileSize_, SIGXFSZ);
    pthread_sigmask(SIG_BLOCK, &fileSize_, &previous_);
  }
  ~FileSizeSignalBlocked() {
    if (!sigismember(&previous_, SIGXFSZ)) {
      const timespec now{};
      while (sigtimedwait(&fileSize_, nullptr, &now) == SIGXFSZ) {
      }
      pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
  }
  FileSizeSignalBlocked(const FileSizeSignalBlocked&) = delete;
  FileSizeSignalBlocked& operator=(const FileSizeSignalBlocked&) = delete;

 private:
  sigset_t fileSize_;
  sigset_t previous_;
};

int WriteAllWithinTheSizeLimit(int fd, const unsigned char* data, std::size_t size) {
  const FileSizeSignalBlocked blocked;
  return WriteAll(fd, data, size);
}

int SyncFile(int fd) {
  while (fsync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// After the rename, so that the new name survives a crash; a folder that
// cannot be opened or synced (some file systems refuse) does not undo the save.
void SyncFolder(const std::filesystem::path& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  SyncFile(fd);
  close(fd);
}

}  // namespace

SaveResult WriteFileAtomically(const std::filesystem::path& named, const Bytes& bytes) {
  std::filesystem::path path = named;
  if (const int error = FollowLinks(path)) return Failure(error);
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  if (!path.has_filename()) return Failure(EISDIR);

  struct stat target;
  const bool replacesFile = stat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode);
  // The folder's permission would let the rename replace a file that the
  // user may not write: ask the file's own (root may write any).
  if (replacesFile && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
    return Failure(errno);

  std::filesystem::path temporary;
  int fd = -1;
  for (int attempt = 0; attempt < kTemporaryAttempts && fd < 0; ++attempt) {
    temporary = folder / TemporaryName();
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return Failure(errno);
  }
  if (fd < 0) return Failure(EEXIST);

  int error = 0;
  if (replacesFile && fchmod(fd, target.st_mode & 07777) != 0) error = errno;
  if (error == 0) error = WriteAllWithinTheSizeLimit(fd, bytes.data(), bytes.size());
  if (error == 0) error = SyncFile(fd);
  const int closeError = CloseChecked(fd);
  if (error == 0) error = closeError;
  if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temporary.c_str());
    return Failure(error);
  }
  SyncFolder(folder);
  return {true, {}};
}
