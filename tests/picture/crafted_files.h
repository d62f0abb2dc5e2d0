// Broken, truncated and hostile picture files, built from the fixtures or byte
// by byte, with what DecodePicture must make of each. The bad-file test checks
// every row; the crafted-picture benchmark times each row and measures its peak
// memory, so both go through one table.
#ifndef SHOW_VIEWER_TESTS_PICTURE_CRAFTED_FILES_H
#define SHOW_VIEWER_TESTS_PICTURE_CRAFTED_FILES_H

#include <functional>
#include <vector>

#include "tests/picture/picture_test_support.h"

// Null: no picture. Still or Animated: a picture of that kind. Either: no
// picture, or a picture whose frames all have the picture's size.
enum class Expect { Null, Still, Animated, Either };

struct CraftedFile {
  const char* name;  // unique, usable as a test name
  std::function<ByteVector()> make;
  Expect expect;
};

// The whole table, in a fixed order. Building a row reads fixture files.
std::vector<CraftedFile> CraftedFiles();

#endif
