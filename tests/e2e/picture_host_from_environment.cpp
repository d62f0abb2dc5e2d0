// The end-to-end tests' build of the program asks the picture server that the
// test started, on a port that the system picked: the test names it in
// SHOW_VIEWER_TEST_PICTURE_HOST. Without it the program has no server to ask,
// and says so at once.
#include <cstdio>
#include <cstdlib>

#include "app/core/picture_host.h"

Text PictureHost() {
  const char* host = std::getenv("SHOW_VIEWER_TEST_PICTURE_HOST");
  if (!host || !*host) {
    std::fputs("SHOW_VIEWER_TEST_PICTURE_HOST is not set: no picture server to ask\n", stderr);
    std::exit(2);
  }
  return Text(host);
}
