// curl_fetch <address>: the peer web_fetch is measured against. Fetches
// http://<address> with libcurl's easy interface into memory, through the
// usual write callback that reallocs a growing buffer and appends each piece
// (as libcurl's own in-memory example does), under the request conditions that
// matter for a download: plain HTTP, no proxy (not even one from the
// environment), one GET. Prints the number of bytes received and the seconds
// the fetch took (global set-up to clean-up), measured inside this process so
// that process start-up is left out.
#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The body received so far, in a block that realloc grows (large blocks grow
// in place or are remapped, not copied).
struct Body {
  char* data = nullptr;
  std::size_t size = 0;
  Body() = default;
  Body(const Body&) = delete;
  Body& operator=(const Body&) = delete;
  ~Body() { std::free(data); }
};

std::size_t Append(char* data, std::size_t size, std::size_t count, void* user) {
  Body& body = *static_cast<Body*>(user);
  const std::size_t n = size * count;
  if (n == 0) return 0;
  void* grown = std::realloc(body.data, body.size + n);
  if (grown == nullptr) return 0;  // libcurl then ends the transfer with an error
  body.data = static_cast<char*>(grown);
  std::memcpy(body.data + body.size, data, n);
  body.size += n;
  return n;
}

struct EasyCleanup {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

// Fetches `url` into `body`; false when libcurl reports a failure.
bool Fetch(const std::string& url, Body& body) {
  const std::unique_ptr<CURL, EasyCleanup> easy(curl_easy_init());
  if (!easy) return false;
  curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy.get(), CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(easy.get(), CURLOPT_PROXY, "");
  curl_easy_setopt(easy.get(), CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &Append);
  curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, static_cast<void*>(&body));
  return curl_easy_perform(easy.get()) == CURLE_OK;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: curl_fetch <address>\n");
    return 2;
  }
  const std::string url = std::string("http://") + argv[1];
  Body body;
  const auto start = std::chrono::steady_clock::now();
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return 1;
  const bool fetched = Fetch(url, body);
  curl_global_cleanup();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  if (!fetched) {
    std::fprintf(stderr, "curl_fetch: the fetch of %s failed\n", url.c_str());
    return 1;
  }
  std::printf("%zu %.6f\n", body.size, elapsed.count());
  return 0;
}
