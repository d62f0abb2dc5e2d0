// Writing a saved file on the real file system: the bytes arrive whole and
// unchanged, an existing file is replaced, and a write that cannot be done
// says why and leaves the folder as it was, without a temporary.
#include "common/save_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tests/common/save_file_support.h"

namespace fs = std::filesystem;

namespace {

TEST(SaveFileTest, WritesTheBytesUnchangedAndReplacesAnExistingFile) {
  ScratchFolder folder("writes");
  const fs::path target = folder.path() / "10006.gif";
  const Bytes first("GIF89a\0\1\2\xFF", 10);
  ASSERT_TRUE(WriteFileAtomically(target, first).ok);
  EXPECT_EQ(ReadWholeFile(target), std::string(first.view()));
  std::string large(3 * 1024 * 1024 + 7, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7);
  const SaveResult second = WriteFileAtomically(target, Bytes(large.data(), large.size()));
  EXPECT_TRUE(second.ok) << second.reason;
  EXPECT_TRUE(second.reason.empty());
  EXPECT_EQ(ReadWholeFile(target), large);
  EXPECT_EQ(Entries(folder.path()), (std::set<std::string>{"10006.gif"}));
}

TEST(SaveFileTest, AFailedWriteSaysWhyAndLeavesNothingBehind) {
  ScratchFolder folder("fails");
  fs::create_directory(folder.path() / "a folder");
  const struct {
    const char* what;
    fs::path target;
  } cases[] = {
      {"a folder that has gone", folder.path() / "gone" / "10006.gif"},
      {"a target that is a folder", folder.path() / "a folder"},
  };
  for (const auto& c : cases) {
    const SaveResult result = WriteFileAtomically(c.target, Bytes("GIF89a", 6));
    EXPECT_FALSE(result.ok) << c.what;
    EXPECT_FALSE(result.reason.empty()) << c.what;
    EXPECT_EQ(Entries(folder.path()), (std::set<std::string>{"a folder"})) << c.what;
    EXPECT_TRUE(fs::is_empty(folder.path() / "a folder")) << c.what;
  }
}

}  // namespace
