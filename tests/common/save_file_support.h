// Helpers of the save tests: a fresh folder of the test's own under the test
// temporary folder, removed afterwards, and reading back what a folder and a
// file hold.
#ifndef SHOW_VIEWER_TESTS_COMMON_SAVE_FILE_SUPPORT_H
#define SHOW_VIEWER_TESTS_COMMON_SAVE_FILE_SUPPORT_H

#include <filesystem>
#include <set>
#include <string>

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The names in a folder, hidden ones included.
std::set<std::string> Entries(const std::filesystem::path& folder);
std::string ReadWholeFile(const std::filesystem::path& file);

#endif
