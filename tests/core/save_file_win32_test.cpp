// Writing a saved file where Windows refuses it: a read-only file in the way
// and a name that Windows does not allow. Each time the reason is the
// system's, the target keeps what it held and no temporary is left.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/core/save_file.h"
#include "tests/core/save_file_support.h"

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
    EXPECT_EQ(Entries(folder.path()), (std::set<std::string>{"kept.gif"})) << c.what;
    EXPECT_EQ(ReadWholeFile(readOnly), "GIF87a old") << c.what;
  }
  SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
