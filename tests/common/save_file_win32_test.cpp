// Writing a saved file where Windows refuses it: a read-only file in the way
// and a name that Windows does not allow. Each time the reason is the
// system's, the target keeps what it held and no temporary is left. A file
// that is replaced keeps its attributes, as a write in place keeps them.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <set>
#include <string>

#include "common/save_file.h"
#include "common/win32/wide_text.h"
#include "tests/common/save_file_support.h"

namespace fs = std::filesystem;

namespace {

TEST(SaveFileWin32Test, ARefusedWriteSaysWhyAndLeavesTheFolderAsItWas) {
  ScratchFolder folder("refused");
  const fs::path readOnly = folder.path() / "kept.gif";
  {
    const Bytes old("GIF87a old", 10);
    ASSERT_TRUE(WriteFileAtomically(readOnly, old).ok);
  }
  ASSERT_TRUE(SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
  const struct {
    const char* what;
    fs::path target;
  } cases[] = {
      {"a read-only file in the way", readOnly},
      {"a name that Windows does not allow", folder.path() / "a?b.gif"},
  };
  for (const auto& c : cases) {
    const SaveResult result = WriteFileAtomically(c.target, Bytes("GIF89a new", 10));
    EXPECT_FALSE(result.ok) << c.what;
    EXPECT_FALSE(result.reason.empty()) << c.what;
    if (c.target == readOnly) {
      EXPECT_EQ(result.reason, SystemMessage(ERROR_ACCESS_DENIED));
    }
    EXPECT_EQ(Entries(folder.path()), (std::set<std::string>{"kept.gif"})) << c.what;
    EXPECT_EQ(ReadWholeFile(readOnly), "GIF87a old") << c.what;
  }
  SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(SaveFileWin32Test, AReplacedFileKeepsItsAttributes) {
  ScratchFolder folder("attributes");
  const fs::path target = folder.path() / "kept.gif";
  ASSERT_TRUE(WriteFileAtomically(target, Bytes("GIF87a old", 10)).ok);
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
  ASSERT_TRUE(SetFileAttributesW(target.c_str(), kKept));
  const SaveResult result = WriteFileAtomically(target, Bytes("GIF89a new", 10));
  EXPECT_TRUE(result.ok) << result.reason;
  EXPECT_EQ(ReadWholeFile(target), "GIF89a new");
  EXPECT_EQ(GetFileAttributesW(target.c_str()) & (kKept | FILE_ATTRIBUTE_READONLY), kKept);
  EXPECT_EQ(Entries(folder.path()), (std::set<std::string>{"kept.gif"}));
  SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
