// web_fetch <address>: fetches the address with WebRequest the way the window
// does (no optional arguments) and prints the number of bytes received.
#include <cstdio>

#include "web/client_library.h"
#include "web/web_request.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: web_fetch <address>\n");
    return 2;
  }
  const Bytes body = WebRequest(Text(argv[1]));
  std::printf("%zu\n", body.size());
  ReleaseClientLibrary();
  return 0;
}
