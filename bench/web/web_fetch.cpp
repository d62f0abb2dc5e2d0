// web_fetch <address>: fetches the address with WebRequest the way the window
// does (no optional arguments) and prints the number of bytes received and the
// seconds the WebRequest call took, measured inside this process so that
// process start-up is left out. The client library is bound before the clock
// starts, as libcurl is loaded before curl_fetch's clock starts, so that both
// figures are the exchange alone.
#include <chrono>
#include <cstdio>

#include "web/client_library.h"
#include "web/web_request.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: web_fetch <address>\n");
    return 2;
  }
  const Text address(argv[1]);
  client::InternetCloseHandle(client::InternetOpenA("", INTERNET_OPEN_TYPE_DIRECT, "", "", 0));
  const auto start = std::chrono::steady_clock::now();
  const Bytes body = WebRequest(address);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  std::printf("%zu %.6f\n", body.size(), elapsed.count());
  ReleaseClientLibrary();
  return 0;
}
