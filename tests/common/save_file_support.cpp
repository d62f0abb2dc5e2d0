/*
 * Gives each save test a fresh folder of its own under the gtest temporary folder, deleted again
 * when the object goes. Free helpers read back a folder's entry names and a file's whole bytes for
 * comparison.
 */
#include "tests/common/save_file_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder(const std::string& name) {
  const auto* test = testing::UnitTest::GetInstance()->current_test_info();
  // Random, so that the suites of several builds can run at the same time.
  std::random_device random;
  path_ = fs::path(testing::TempDir()) /
          ("save-" + name + "-" + (test ? test->name() : "") + "-" + std::to_string(random()));
  fs::remove_all(path_);
  fs::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // Owner rights are added back first so a folder left read-only can still be emptied. Errors are
  // ignored because a destructor must not throw.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

std::string ReadWholeFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
