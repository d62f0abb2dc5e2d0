// Test helpers over the client library: an exchange's three handles opened
// the usual way, released root first, and the body read to its end.
#ifndef SHOW_VIEWER_TESTS_INET_INET_CLIENT_H
#define SHOW_VIEWER_TESTS_INET_INET_CLIENT_H

#include <cstdint>
#include <string>

#include "wininet.h"

namespace inet_test {

inline constexpr const char* kAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

struct Handles {
  HINTERNET root = nullptr;
  HINTERNET connection = nullptr;
  HINTERNET request = nullptr;
  Handles() = default;
  Handles(const Handles&) = delete;
  Handles& operator=(const Handles&) = delete;
  ~Handles();  // releases root, then connection, then request
};

struct Options {
  std::string verb = "GET";
  std::string path = "/";
  std::string agent = kAgent;
  const char* proxyList = nullptr;  // set: the proxy form with this list
  std::string host = "127.0.0.1";
  std::uint32_t receiveTimeoutMs = 10000;
};

// Opens all three handles; false (with a test failure) when one is missing.
bool Open(Handles& handles, std::uint16_t port, const Options& options = {});

struct Body {
  std::string bytes;
  bool lastReadOk = false;  // what the read that returned 0 said
  int reads = 0;
};
// Reads with `size`-byte reads until a read returns 0 bytes.
Body ReadAll(HINTERNET request, std::uint32_t size = 512);

BOOL SendText(HINTERNET request, const std::string& headers, const std::string& body = "");

}  // namespace inet_test

#endif
