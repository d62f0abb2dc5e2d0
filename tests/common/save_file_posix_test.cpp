// Writing a saved file where POSIX refuses it: a folder without write
// permission (the test drops root's rights in a child process, since root
// writes anywhere) and a file-size limit standing in for a full disk (the
// write stops part-way with EFBIG, as it would with ENOSPC, and the signal
// that the limit raises neither ends the process nor reaches a handler, while
// the process's handling of that signal stays as it was, on every thread).
// Each time the reason is the system's, the target keeps what it held and no
// temporary is left. A file that the user may not write is refused, though
// its folder would let the save replace it. A symbolic link is followed to
// the file that it names, which is written, while the link stays a link. The
// permissions of a replaced file are kept, and a new file gets the usual ones
// (0666 less the umask).
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "common/save_file.h"
#include "tests/common/save_file_support.h"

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

std::atomic<int> fileSizeSignals{0};
void CountFileSizeSignal(int) { ++fileSizeSignals; }

bool HandledBy(int signal, void (*handler)(int)) {
  struct sigaction now {};
  return sigaction(signal, nullptr, &now) == 0 && now.sa_handler == handler;
}

bool BlockedOnThisThread(int signal) {
  sigset_t mask;
  return pthread_sigmask(SIG_BLOCK, nullptr, &mask) == 0 && sigismember(&mask, signal) == 1;
}

bool LimitFileSize(rlim_t bytes) {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = bytes;
  return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

TEST(SaveFilePosixTest, AWriteCutShortLeavesTheTargetAsItWasAndNoTemporary) {
  ScratchFolder folder("cut-short");
  const fs::path target = folder.path() / "10009.jpg";
  ASSERT_TRUE(WriteFileAtomically(target, Bytes("old", 3)).ok);
  const std::string large(64 * 1024, 'x');
  const Bytes bytes(large.data(), large.size());
  // The default action of SIGXFSZ ends the child unless the save keeps the
  // signal from it; afterwards the default action holds as before.
  EXPECT_TRUE(InChild([&] {
    signal(SIGXFSZ, SIG_DFL);
    if (!LimitFileSize(4096)) return false;
    const SaveResult result = WriteFileAtomically(target, bytes);
    return !result.ok && result.reason == "File too large" && HandledBy(SIGXFSZ, SIG_DFL) &&
           !BlockedOnThisThread(SIGXFSZ);
  }));
  // A save on another thread: the signal reaches no handler, the handler
  // stays, and neither thread's mask changes; a SIGXFSZ sent afterwards
  // arrives as before.
  EXPECT_TRUE(InChild([&] {
    signal(SIGXFSZ, &CountFileSizeSignal);
    if (!LimitFileSize(4096)) return false;
    bool refused = false, maskKept = false;
    std::thread saving([&] {
      refused = RefusedWith(WriteFileAtomically(target, bytes), EFBIG);
      maskKept = !BlockedOnThisThread(SIGXFSZ);
    });
    saving.join();
    const bool untouched = fileSizeSignals == 0 && HandledBy(SIGXFSZ, &CountFileSizeSignal) &&
                           !BlockedOnThisThread(SIGXFSZ);
    raise(SIGXFSZ);
    return refused && maskKept && untouched && fileSizeSignals == 1;
  }));
  EXPECT_EQ(ReadWholeFile(target), "old");
  EXPECT_EQ(Entries(folder.path()), (std::set<std::string>{"10009.jpg"}));
}

bool IsLink(const fs::path& path) { return fs::is_symlink(fs::symlink_status(path)); }

TEST(SaveFilePosixTest, AFileTheUserMayNotWriteIsRefusedDirectlyAndThroughALink) {
  ScratchFolder folder("read-only");
  const fs::path target = folder.path() / "10006.gif", link = folder.path() / "link.gif";
  ASSERT_TRUE(WriteFileAtomically(target, Bytes("old", 3)).ok);
  ASSERT_EQ(chmod(target.c_str(), 0444), 0);
  fs::create_symlink("10006.gif", link);
  // A folder that anybody may write: only the file's own permission refuses.
  ASSERT_EQ(chmod(folder.path().c_str(), 0777), 0);
  for (const fs::path& named : {target, link}) {
    EXPECT_TRUE(InChild([&] {
      if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return false;
      return RefusedWith(WriteFileAtomically(named, Bytes("new", 3)), EACCES);
    })) << named;
  }
  EXPECT_EQ(ReadWholeFile(target), "old");
  EXPECT_TRUE(IsLink(link));
  EXPECT_EQ(Entries(folder.path()), (std::set<std::string>{"10006.gif", "link.gif"}));
}

TEST(SaveFilePosixTest, ALinkIsFollowedToTheFileItNamesWhichIsWrittenWhileTheLinkStays) {
  ScratchFolder folder("links");
  const fs::path here = folder.path() / "here", there = folder.path() / "there";
  fs::create_directories(here);
  fs::create_directories(there);
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // in `here`: name -> where to
    const char* saved;                                       // the name saved to, in `here`
    std::string written;  // the file written, under the scratch folder
  } cases[] = {
      {"a link beside its file", {{"link.gif", "file.gif"}}, "link.gif", "here/file.gif"},
      {"a link to another folder",
       {{"link.gif", "../there/file.gif"}},
       "link.gif",
       "there/file.gif"},
      {"an absolute link",
       {{"link.gif", (there / "file.gif").string()}},
       "link.gif",
       "there/file.gif"},
      {"a chain of links",
       {{"first.gif", "second.gif"}, {"second.gif", "../there/file.gif"}},
       "first.gif",
       "there/file.gif"},
      {"a dangling link", {{"link.gif", "../there/new.gif"}}, "link.gif", "there/new.gif"},
  };
  for (const auto& c : cases) {
    fs::remove_all(here);
    fs::remove_all(there);
    fs::create_directories(here);
    fs::create_directories(there);
    const bool dangling = c.written.ends_with("new.gif");
    if (!dangling) {
      ASSERT_TRUE(WriteFileAtomically(folder.path() / c.written, Bytes("old", 3)).ok);
      ASSERT_EQ(chmod((folder.path() / c.written).c_str(), 0600), 0);
    }
    for (const auto& [name, to] : c.links) fs::create_symlink(to, here / name);
    const SaveResult result = WriteFileAtomically(here / c.saved, Bytes("GIF89a", 6));
    EXPECT_TRUE(result.ok) << c.what << ": " << result.reason;
    EXPECT_EQ(ReadWholeFile(folder.path() / c.written), "GIF89a") << c.what;
    if (!dangling) {
      EXPECT_EQ(ModeOf(folder.path() / c.written), 0600u) << c.what;
    }
    std::set<std::string> links;
    for (const auto& [name, to] : c.links) {
      links.insert(name);
      EXPECT_TRUE(IsLink(here / name) && fs::read_symlink(here / name) == fs::path(to))
          << c.what << ": " << name;
    }
    const fs::path written(c.written);
    std::set<std::string> expectedHere = links, expectedThere;
    (written.parent_path() == "here" ? expectedHere : expectedThere)
        .insert(written.filename().string());
    EXPECT_EQ(Entries(here), expectedHere) << c.what;
    EXPECT_EQ(Entries(there), expectedThere) << c.what;
  }
}

TEST(SaveFilePosixTest, ALinkThatCannotBeFollowedIsRefusedAndStays) {
  ScratchFolder folder("bad-links");
  const struct {
    const char* what;
    std::vector<std::pair<const char*, const char*>> links;
    int error;
  } cases[] = {
      {"a dangling link into a folder that does not exist",
       {{"link.gif", "gone/file.gif"}},
       ENOENT},
      {"a loop", {{"link.gif", "other.gif"}, {"other.gif", "link.gif"}}, ELOOP},
  };
  for (const auto& c : cases) {
    for (const auto& entry : fs::directory_iterator(folder.path())) fs::remove(entry.path());
    std::set<std::string> links;
    for (const auto& [name, to] : c.links) {
      fs::create_symlink(to, folder.path() / name);
      links.insert(name);
    }
    EXPECT_TRUE(
        RefusedWith(WriteFileAtomically(folder.path() / "link.gif", Bytes("GIF89a", 6)), c.error))
        << c.what;
    EXPECT_EQ(Entries(folder.path()), links) << c.what;
    for (const auto& name : links) EXPECT_TRUE(IsLink(folder.path() / name)) << c.what;
  }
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
