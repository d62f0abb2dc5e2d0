// Writing a saved file where POSIX refuses it: a folder without write
// permission (the test drops root's rights in a child process, since root
// writes anywhere) and a file-size limit standing in for a full disk (the
// write stops part-way with EFBIG, as it would with ENOSPC, and the signal
// that the limit raises does not end the process). Each time the
// reason is the system's, the target keeps what it held and no temporary is
// left. The permissions of a replaced file are kept, and a new file gets the
// usual ones (0666 less the umask).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <system_error>

#include "app/core/save_file.h"
#include "tests/core/save_file_support.h"

namespace fs = std::filesystem;

namespace {

// Runs `check` in a child process and returns whether it returned true: what
// the child changes (its user, its limits) does not reach the test.
bool InChild(const std::function<bool()>& check) {
  const pid_t child = fork();
  if (child == 0) _exit(check() ? 0 : 1);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool RefusedWith(const SaveResult& result, int error) {
  return !result.ok && result.reason == std::generic_category().message(error);
}

mode_t ModeOf(const fs::path& file) {
  struct stat status {};
  stat(file.c_str(), &status);
  return status.st_mode & 07777;
}

TEST(SaveFilePosixTest, AFolderWithoutWritePermissionIsRefused) {
  ScratchFolder folder("unwritable");
  const fs::path target = folder.path() / "10006.gif";
  ASSERT_TRUE(WriteFileAtomically(target, Bytes("old", 3)).ok);
  ASSERT_EQ(chmod(folder.path().c_str(), 0555), 0);
  EXPECT_TRUE(InChild([&] {
    // Root ignores permissions: become nobody (an ordinary user stays who it is).
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return false;
    return RefusedWith(WriteFileAtomically(target, Bytes("new", 3)), EACCES);
  }));
  EXPECT_EQ(ReadWholeFile(target), "old");
  EXPECT_EQ(Entries(folder.path()), (std::set<std::string>{"10006.gif"}));
}

TEST(SaveFilePosixTest, AWriteCutShortLeavesTheTargetAsItWasAndNoTemporary) {
  ScratchFolder folder("cut-short");
  const fs::path target = folder.path() / "10009.jpg";
  ASSERT_TRUE(WriteFileAtomically(target, Bytes("old", 3)).ok);
  const std::string large(64 * 1024, 'x');
  EXPECT_TRUE(InChild([&] {
    // The default action of SIGXFSZ would end the child: the save ignores it.
    signal(SIGXFSZ, SIG_DFL);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 4096;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    return RefusedWith(WriteFileAtomically(target, Bytes(large.data(), large.size())), EFBIG);
  }));
  EXPECT_EQ(ReadWholeFile(target), "old");
  EXPECT_EQ(Entries(folder.path()), (std::set<std::string>{"10009.jpg"}));
}

TEST(SaveFilePosixTest, AReplacedFileKeepsItsPermissionsAndANewOneGetsTheUsualOnes) {
  ScratchFolder folder("permissions");
  const mode_t oldMask = umask(022);
  const fs::path fresh = folder.path() / "new.gif", kept = folder.path() / "kept.gif";
  EXPECT_TRUE(WriteFileAtomically(fresh, Bytes("GIF89a", 6)).ok);
  EXPECT_EQ(ModeOf(fresh), 0644u);
  ASSERT_TRUE(WriteFileAtomically(kept, Bytes("old", 3)).ok);
  ASSERT_EQ(chmod(kept.c_str(), 0600), 0);
  EXPECT_TRUE(WriteFileAtomically(kept, Bytes("GIF89a", 6)).ok);
  EXPECT_EQ(ModeOf(kept), 0600u);
  umask(oldMask);
}

}  // namespace
