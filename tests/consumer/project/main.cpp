// Splits an address with the `web` library, as a project that embeds it would.
#include "web/client_library.h"
#include "web/url.h"

int main() {
  const Text address = "Pictures.Example:8080/12345/10/00/00.gif";
  if (UrlHost(address) != Text("pictures.example")) return 1;
  if (UrlPort(address) != 8080) return 2;
  if (UrlPath(address) != Text("/12345/10/00/00.gif")) return 3;
  if (ClientLibraryLoaded()) return 4;  // nothing is loaded before the first request
  return 0;
}
